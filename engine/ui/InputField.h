#pragma once
// An editable line of text. A click focuses it; while focused, typed text (Input's text events),
// Backspace and Return (which ends the edit) reach it, and the first typing after focusing replaces
// the whole text. A press anywhere else, or the field going inactive, ends the edit too. The text
// shows in its text component, the placeholder while the text is empty.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

#include <string>
#include <string_view>

namespace engine {

class EventSystem;
class Graphic;
class Text;

class InputField : public Selectable, public IPointerClickHandler {
public:
    enum class ContentType { Standard, IntegerNumber };

    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    const std::string& text() const { return _text; }
    // Sets the text (kept to the content type and the character limit); value-changed handlers run
    // when it changed.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    ContentType contentType() const { return _contentType; }
    void SetContentType(ContentType type);
    // Characters at most, 0 for no limit.
    int characterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit);

    Text* textComponent() const { return _textComponent.Get(); }
    void SetTextComponent(Text* text);
    Graphic* placeholder() const { return _placeholder.Get(); }
    void SetPlaceholder(Graphic* placeholder);

    // focus
    bool isFocused() const { return _focused; }
    // Focuses the field (ending the edit of any other); the next typed key replaces the text.
    void ActivateInputField();
    // Ends the edit: the end-edit handlers run with the text.
    void DeactivateInputField();

    // typing, while focused
    // Each code point as a typed character (characters the content type refuses are skipped).
    void Type(std::string_view utf8);
    // An editing key by its SDL name: "Backspace" removes the last character, "Return" and
    // "Keypad Enter" end the edit; other keys do nothing (their characters come as text).
    void ProcessKey(std::string_view keyName);

    void OnPointerClick(const PointerEventData& data) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class EventSystem;
    // The event system moves the focus; these follow it.
    void FocusGained();
    void FocusLost();
    bool Accepts(std::string_view codePoint, const std::string& before) const;
    std::string Sanitised(std::string text) const;
    void Set(std::string text, bool notify);
    void Refresh();

    std::string _text;
    ContentType _contentType = ContentType::Standard;
    int _characterLimit = 0;
    Ref<Text> _textComponent;
    Ref<Graphic> _placeholder;
    bool _focused = false;
    bool _replaceOnType = false;
};

}  // namespace engine
