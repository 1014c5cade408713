/*
 * Implements the content object that pushes values into bound controls, and the view's user
 * gestures. Each gesture finds the outlet with the expected type and requires it to be enabled and
 * visible. It then changes the control and writes any bound content key through
 * EffectContent::setValue, which updates every control sharing that key. Finally send hands the
 * control's action to the owner. A false return means the gesture was refused before anything
 * changed.
 */
#include "View.h"

#include <cstdio>
#include <cstdlib>

namespace pde {

void EffectContent::setValue(const std::string &key, const ContentValue &value)
{
    values_[key] = value;
    // Visits every control bound to the key, since the multimap allows several.
    auto range = bindings_.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
        Control *c = it->second;
        // Text is converted with strtod, e.g. "3.5" gives 3.5 and non-numeric text gives 0. A
        // Color value passes its unused number field, 0 by default.
        double number =
            value.kind == ContentValue::Kind::Text ? std::strtod(value.text.c_str(), nullptr) : value.number;
        if (auto *slider = dynamic_cast<Slider *>(c)) {
            slider->setDoubleValue(number);
        } else if (auto *well = dynamic_cast<ColorWell *>(c)) {
            // A colour well takes only Color values; other kinds leave it unchanged.
            if (value.kind == ContentValue::Kind::Color)
                well->setColor(value.color);
        } else if (auto *field = dynamic_cast<TextField *>(c)) {
            if (value.kind == ContentValue::Kind::Number) {
                char buf[64];
                // %g drops trailing zeros, e.g. 5 shows "5" and 0.25 shows "0.25". A Color value
                // leaves the field unchanged.
                std::snprintf(buf, sizeof buf, "%g", value.number);
                field->setStringValue(buf);
            } else if (value.kind == ContentValue::Kind::Text) {
                field->setStringValue(value.text);
            }
        }
    }
}

const ContentValue *EffectContent::valueForKey(const std::string &key) const
{
    auto it = values_.find(key);
    // The pointer refers to the stored entry, and a later setValue for the same key changes what
    // it sees.
    return it == values_.end() ? nullptr : &it->second;
}

Control *View::outlet(const std::string &name) const
{
    auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second.get();
}

std::string View::bindingOf(const Control *control) const
{
    auto it = bindings_.find(control->name());
    // Unbound controls give an empty key, which the gestures read as "no content to update".
    return it == bindings_.end() ? std::string() : it->second;
}

bool View::send(Control *control)
{
    // Refuses disabled or hidden controls, but returns true even when no owner or action is set.
    if (!control->isEnabled() || control->isHidden())
        return false;
    auto it = actions_.find(control->name());
    if (owner_ && it != actions_.end())
        owner_->performAction(it->second, control);
    return true;
}

bool View::click(const std::string &name)
{
    auto *button = outletAs<Button>(name);
    if (!button || !button->isEnabled() || button->isHidden())
        return false;
    // A click toggles the state before the action is sent, so the owner reads the new state.
    button->setState(!button->state());
    return send(button);
}

bool View::selectCell(const std::string &name, int row, int column)
{
    auto *matrix = outletAs<Matrix>(name);
    // cellAtRow rejects out-of-range cells before any selection changes.
    if (!matrix || !matrix->cellAtRow(row, column) || !matrix->isEnabled() || matrix->isHidden())
        return false;
    matrix->selectCellAtRow(row, column);
    return send(matrix);
}

bool View::selectItem(const std::string &name, int index)
{
    auto *popup = outletAs<PopUpButton>(name);
    if (!popup || !popup->isEnabled() || popup->isHidden())
        return false;
    MenuItem *item = popup->itemAtIndex(index);
    // A missing or disabled menu item refuses the selection.
    if (!item || !item->enabled)
        return false;
    popup->selectItemAtIndex(index);
    return send(popup);
}

bool View::slide(const std::string &name, double value)
{
    auto *slider = outletAs<Slider>(name);
    if (!slider || !slider->isEnabled() || slider->isHidden())
        return false;
    // Clamped to the slider's range, e.g. 75 on a 0..60 slider becomes 60.
    if (value < slider->minValue())
        value = slider->minValue();
    if (value > slider->maxValue())
        value = slider->maxValue();
    slider->setDoubleValue(value);
    std::string key = bindingOf(slider);
    if (!key.empty()) {
        ContentValue v;
        v.kind = ContentValue::Kind::Number;
        v.number = value;
        // Going through the content also updates the text field bound to the same key.
        content_.setValue(key, v);
    }
    return send(slider);
}

bool View::pickColor(const std::string &name, const Color &color)
{
    auto *well = outletAs<ColorWell>(name);
    if (!well || !well->isEnabled() || well->isHidden())
        return false;
    well->setColor(color);
    std::string key = bindingOf(well);
    if (!key.empty()) {
        ContentValue v;
        v.kind = ContentValue::Kind::Color;
        v.color = color;
        content_.setValue(key, v);
    }
    return send(well);
}

bool View::type(const std::string &name, const std::string &text)
{
    auto *field = outletAs<TextField>(name);
    if (!field || !field->isEnabled() || field->isHidden())
        return false;
    field->setStringValue(text);
    std::string key = bindingOf(field);
    if (!key.empty()) {
        ContentValue v;
        v.kind = ContentValue::Kind::Text;
        v.text = text;
        // Stored as Text, so a slider bound to this key receives strtod of the text.
        content_.setValue(key, v);
    }
    return send(field);
}

} // namespace pde
