/*
 * Each edit, whether typed, keyed or set by code, is built as a whole new string, and Set filters
 * it, stores it, updates the visuals and then notifies. The filter takes one UTF-8 code point at a
 * time and judges it against the text accepted so far. Focus is requested from EventSystem, while
 * the field's own flags decide whether typing and keys have an effect and whether the next input
 * replaces the text.
 */
#include "engine/ui/InputField.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

namespace engine {
namespace {

int CodePointCount(std::string_view text) {
    int n = 0;
    for (size_t i = 0; i < text.size(); i += CodePointLength(text, i)) ++n;
    return n;
}

bool IsControl(std::string_view cp) { return cp.size() == 1 && (static_cast<unsigned char>(cp[0]) < 0x20 || cp[0] == 0x7F); }

}  // namespace

// ---- text

bool InputField::Accepts(std::string_view cp, const std::string& before) const {
    if (cp.empty() || IsControl(cp)) return false;
    // A broken byte sequence is never typed.
    if (static_cast<unsigned char>(cp[0]) >= 0x80 && CodePointLength(cp, 0) != cp.size()) return false;
    // A lone byte of 0x80 or above is only a fragment of a character, even if its reported length
    // is 1.
    if (static_cast<unsigned char>(cp[0]) >= 0x80 && cp.size() == 1) return false;
    // The limit counts code points, not bytes: with a limit of 3, the fourth character of "abcd"
    // finds three before it and is refused.
    if (_characterLimit > 0 && CodePointCount(before) >= _characterLimit) return false;
    if (_contentType == ContentType::IntegerNumber) {
        if (cp.size() != 1) return false;
        const char c = cp[0];
        if (c >= '0' && c <= '9') return true;
        return c == '-' && before.empty();
    }
    return true;
}

std::string InputField::Sanitised(std::string text) const {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t n = CodePointLength(text, i);
        const std::string_view cp(text.data() + i, n);
        // Refused characters do not count as preceding text: for IntegerNumber, "a-5" gives "-5",
        // but "1-2" gives "12".
        if (Accepts(cp, out)) out.append(cp);
        i += n;
    }
    return out;
}

void InputField::SetText(std::string text) { Set(std::move(text), true); }

void InputField::SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }

void InputField::Set(std::string text, bool notify) {
    std::string clean = Sanitised(std::move(text));
    // Compared after filtering, so input that cleans up to the current text causes no refresh and
    // no event.
    if (clean == _text) return;
    _text = std::move(clean);
    Refresh();
    if (notify) onValueChanged.Invoke(_text);
}

void InputField::SetContentType(ContentType type) {
    _contentType = type;
    // Filters the current text again under the new rule: "a12b" becomes "12" on a switch to
    // IntegerNumber, and handlers are told.
    Set(_text, true);
}

void InputField::SetCharacterLimit(int limit) {
    _characterLimit = limit < 0 ? 0 : limit;
    Set(_text, true);
}

void InputField::SetTextComponent(Text* text) {
    _textComponent = Ref<Text>(text);
    Refresh();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    _placeholder = Ref<Graphic>(placeholder);
    Refresh();
}

void InputField::Refresh() {
    if (Text* t = _textComponent.Get()) t->SetText(_text);
    if (Graphic* p = _placeholder.Get()) p->SetEnabled(_text.empty());
}

// ---- focus

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    EventSystem::Get().SetFocus(this);
}

void InputField::DeactivateInputField() {
    if (EventSystem::Get().focusedField() == this) {
        EventSystem::Get().SetFocus(nullptr);
    } else if (_focused) {
        FocusLost();
    }
}

void InputField::FocusGained() {
    _focused = true;
    _replaceOnType = true;
}

void InputField::FocusLost() {
    // Keeps onEndEdit to one call per edit; the flags are cleared first, so a handler already sees
    // the field unfocused.
    if (!_focused) return;
    _focused = false;
    _replaceOnType = false;
    onEndEdit.Invoke(_text);
}

// ---- typing

void InputField::Type(std::string_view utf8) {
    if (!_focused || utf8.empty()) return;
    // Starting from empty also lets "-" be accepted as the first character when it replaces "12".
    std::string next = _replaceOnType ? std::string() : _text;
    _replaceOnType = false;
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = CodePointLength(utf8, i);
        const std::string_view cp(utf8.data() + i, n);
        if (Accepts(cp, next)) next.append(cp);
        i += n;
    }
    // One Set for the whole input, so several characters typed together raise at most one event.
    Set(std::move(next), true);
}

void InputField::ProcessKey(std::string_view keyName) {
    if (!_focused) return;
    if (keyName == "Backspace") {
        // Straight after focusing, Backspace clears the whole text instead of one character.
        std::string next = _replaceOnType ? std::string() : _text;
        _replaceOnType = false;
        PopLastCodePoint(next);
        Set(std::move(next), true);
    } else if (keyName == "Return" || keyName == "Keypad Enter") {
        DeactivateInputField();
    }
}

// ---- lifecycle

void InputField::OnPointerClick(const PointerEventData&) { ActivateInputField(); }

void InputField::OnEnable() {
    Selectable::OnEnable();
    Refresh();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

}  // namespace engine
