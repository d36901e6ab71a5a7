#pragma once
// Placement of a scene object: local position, rotation and scale relative to its parent, and the
// world placement derived from them. Every scene object has exactly one; the hierarchy itself is
// kept by SceneObject and reached from here for convenience.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <string_view>

namespace engine {

class SceneObject;

class Transform : public Object {
public:
    // A new transform counts as a change: whatever follows placements (physics, layout) looks at it.
    explicit Transform(SceneObject& owner) : _owner(&owner) { Touch(); }
    ~Transform() override = default;

    SceneObject& sceneObject() const { return *_owner; }

    // hierarchy
    Transform* parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    // A descendant by a '/'-separated path of names ("Normal/Anim"), or nullptr.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    // local placement
    Vec3 localPosition() const { return _localPosition; }
    void SetLocalPosition(Vec3 p) { _localPosition = p; Touch(); }
    Rotation localRotation() const { return _localRotation; }
    void SetLocalRotation(Rotation r) { _localRotation = r; Touch(); }
    Vec3 localScale() const { return _localScale; }
    void SetLocalScale(Vec3 s) { _localScale = s; Touch(); }

    // world placement
    Vec3 position() const;
    void SetPosition(Vec3 world);
    Rotation rotation() const;
    void SetRotation(Rotation world);
    // The product of the scales up the hierarchy (exact for the rotations the game uses on x and y).
    Vec3 lossyScale() const;

    // Moves by `delta` in the object's own axes: a half turn about y moves +x to world −x.
    void Translate(Vec3 delta);
    void TranslateWorld(Vec3 delta) { SetPosition(position() + delta); }
    // The object's own +x axis in world space.
    Vec3 right() const { return rotation().Apply({1, 0, 0}); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Grows whenever this or any transform's placement is set; lets physics see code-driven moves.
    unsigned long changeStamp() const { return _stamp; }
    static unsigned long GlobalChangeStamp() { return _globalStamp; }
    // The newest change stamp of this transform and every transform below it (at least that: a
    // child taken away leaves its stamp behind). Lets a walk skip a subtree where nothing was set.
    unsigned long subtreeStamp() const { return _subtreeStamp; }
    // Tells the ancestors about this subtree's newest stamp, after it was put under a parent
    // without being moved.
    void RaiseAncestorStamps() {
        if (Transform* p = parent()) p->RaiseSubtreeStamps(_subtreeStamp);
    }

    // True for a RectTransform (asked for every rectangle at every layout: cheaper than a cast).
    bool isRectTransform() const { return _isRect; }

protected:
    void Touch() {
        _stamp = ++_globalStamp;
        RaiseSubtreeStamps(_stamp);
    }

    SceneObject* _owner;
    Vec3 _localPosition{0, 0, 0};
    Rotation _localRotation{};
    Vec3 _localScale{1, 1, 1};
    bool _isRect = false;

private:
    // This transform and its ancestors up to the first that already knows `stamp` take it as their
    // subtree's newest.
    void RaiseSubtreeStamps(unsigned long stamp);

    unsigned long _stamp = 0;
    unsigned long _subtreeStamp = 0;
    static inline unsigned long _globalStamp = 0;
};

}  // namespace engine
