/*
 * Computes world placement on demand by recursing up the parent chain; nothing world-space is
 * cached, so each query costs one step per ancestor. The hierarchy lives in the owning
 * SceneObject, and the calls here forward to it, turning objects back into transforms and passing
 * null through. World setters convert into the parent's space and finish in the local setters,
 * which also raise the change stamps.
 */
#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"

namespace engine {
namespace {
// A flattened axis (scale 0) maps to 0 instead of infinity or NaN.
float SafeDiv(float a, float b) { return b == 0 ? 0 : a / b; }
}  // namespace

Transform* Transform::parent() const {
    SceneObject* p = _owner->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    _owner->SetParent(parent ? &parent->sceneObject() : nullptr, worldPositionStays);
}

// A parent's subtree stamp is never older than a child's, so the walk stops at the first ancestor
// that already has this one.
void Transform::RaiseSubtreeStamps(unsigned long stamp) {
    for (Transform* t = this; t && t->_subtreeStamp < stamp; t = t->parent()) t->_subtreeStamp = stamp;
}

int Transform::childCount() const { return _owner->childCount(); }

Transform* Transform::GetChild(int index) const {
    SceneObject* c = _owner->GetChild(index);
    return c ? &c->transform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    SceneObject* o = _owner->Find(path);
    return o ? &o->transform() : nullptr;
}

int Transform::GetSiblingIndex() const { return _owner->GetSiblingIndex(); }
void Transform::SetSiblingIndex(int index) { _owner->SetSiblingIndex(index); }
void Transform::SetAsLastSibling() { _owner->SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { _owner->SetSiblingIndex(0); }

Vec3 Transform::TransformPoint(Vec3 local) const {
    // Scale, then rotate, then move: unrotated at x 5 with scale 2, local x 1 becomes 5 + 1 * 2 =
    // 7.
    const Vec3 inParent = _localPosition + _localRotation.Apply(local.Scaled(_localScale));
    const Transform* p = parent();
    return p ? p->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Transform* p = parent();
    // Ancestors are undone first, outermost to innermost, then this transform's own steps in
    // reverse: 7 - 5 = 2, 2 / 2 = 1.
    const Vec3 inParent = p ? p->InverseTransformPoint(world) : world;
    const Vec3 unrotated = _localRotation.Inverse().Apply(inParent - _localPosition);
    return {SafeDiv(unrotated.x, _localScale.x), SafeDiv(unrotated.y, _localScale.y),
            SafeDiv(unrotated.z, _localScale.z)};
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vec3 world) {
    const Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

Rotation Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(Rotation world) {
    const Transform* p = parent();
    // The inverse goes on the left because rotation() multiplies the parent's rotation on the
    // left.
    SetLocalRotation(p ? p->rotation().Inverse() * world : world);
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale().Scaled(_localScale) : _localScale;
}

// Only rotation is applied to the delta, so scale doesn't stretch the distance moved.
void Transform::Translate(Vec3 delta) { SetPosition(position() + rotation().Apply(delta)); }

}  // namespace engine
