// A panel's view: its controls by outlet name, the content object that the
// sliders, colour wells and text fields are bound to, and the user's gestures.
#ifndef PDE_VIEW_H
#define PDE_VIEW_H

#include "Controls.h"

namespace pde {

// What an effect-content entry holds.
struct ContentValue {
    enum class Kind { Number, Color, Text } kind = Kind::Text;
    double number = 0;
    Color color;
    std::string text;
};

class View;

// The object that owns a view and receives its controls' actions.
class ViewOwner {
public:
    virtual ~ViewOwner() = default;
    virtual void performAction(const std::string &action, Control *sender) = 0;
};

// Values by option keyword; setting one shows it in the controls bound to it.
class EffectContent {
public:
    void setValue(const std::string &key, const ContentValue &value);
    const ContentValue *valueForKey(const std::string &key) const;
    void bind(const std::string &key, Control *control) { bindings_.emplace(key, control); }

private:
    std::map<std::string, ContentValue> values_;
    std::multimap<std::string, Control *> bindings_;
};

class View {
public:
    Control *outlet(const std::string &name) const;
    template <class T> T *outletAs(const std::string &name) const { return dynamic_cast<T *>(outlet(name)); }
    // Null when the view's content object is not connected.
    EffectContent *effectContent() { return hasContent_ ? &content_ : nullptr; }
    // Ends text editing in the view's window.
    void endEditing() {}

    // The user's gestures: each changes the control, its bound content,
    // then sends the control's action to the owner.
    bool click(const std::string &button);
    bool selectCell(const std::string &matrix, int row, int column);
    bool selectItem(const std::string &popup, int index);
    bool slide(const std::string &slider, double value);
    bool pickColor(const std::string &well, const Color &color);
    bool type(const std::string &field, const std::string &text);

private:
    friend std::unique_ptr<View> LoadNib(const std::string &name, ViewOwner *owner);
    bool send(Control *control);
    std::string bindingOf(const Control *control) const;

    ViewOwner *owner_ = nullptr;
    std::map<std::string, std::unique_ptr<Control>> controls_;
    std::map<std::string, std::string> actions_;  // control name -> action
    std::map<std::string, std::string> bindings_; // control name -> content key
    EffectContent content_;
    bool hasContent_ = true;
};

// Builds the view named `name` with `owner` as its owner; null when there is
// no such view.
std::unique_ptr<View> LoadNib(const std::string &name, ViewOwner *owner);

} // namespace pde

#endif
