// The controls a panel's view is made of, with what the panels read and set.
#ifndef PDE_CONTROLS_H
#define PDE_CONTROLS_H

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pde {

struct Color {
    // Defaults to opaque black.
    double red = 0, green = 0, blue = 0, alpha = 1;
};

// One value per subclass, passed in by each constructor.
enum class ControlKind { Matrix, PopUpButton, Button, Slider, ColorWell, TextField };

class Control {
public:
    Control(ControlKind kind, std::string name) : kind_(kind), name_(std::move(name)) {}
    virtual ~Control() = default;
    ControlKind kind() const { return kind_; }
    const std::string &name() const { return name_; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    bool isEnabled() const { return enabled_; }
    // Virtual so that TextField can update its text colour even when called through a Control
    // pointer.
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    const std::string &title() const { return title_; }
    void setTitle(const std::string &title) { title_ = title; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

private:
    ControlKind kind_;
    std::string name_;
    std::string title_;
    bool hidden_ = false;
    bool enabled_ = true;
    // A free integer per control; Slider reads it as its tick step.
    int tag_ = 0;
};

struct Cell {
    std::string title;
    std::string representedObject;
};

class Matrix : public Control {
public:
    // Counts below 1 are raised to 1; all cells start with empty strings.
    Matrix(std::string name, int rows, int columns);
    int numberOfRows() const { return rows_; }
    int numberOfColumns() const { return columns_; }
    // Cells row by row, column by column.
    std::vector<Cell> &cells() { return cells_; }
    // Null outside the grid.
    Cell *cellAtRow(int row, int column);
    void selectCellAtRow(int row, int column);
    // -1 when no cell is selected.
    int selectedRow() const { return selected_ < 0 ? -1 : selected_ / columns_; }
    // Both come from the flat index: selected cell 5 in 3 columns is row 1, column 2.
    int selectedColumn() const { return selected_ < 0 ? -1 : selected_ % columns_; }
    // Indexes cells_ directly, so cells() must keep rows times columns entries.
    Cell *selectedCell() { return selected_ < 0 ? nullptr : &cells_[selected_]; }

private:
    int rows_, columns_;
    std::vector<Cell> cells_;
    // Flat row-major index; starts at the top-left cell.
    int selected_ = 0;
};

struct MenuItem {
    std::string title;
    std::string representedObject;
    bool enabled = true;
};

class PopUpButton : public Control {
public:
    explicit PopUpButton(std::string name) : Control(ControlKind::PopUpButton, std::move(name)) {}
    void removeAllItems();
    void addItem(const std::string &title, const std::string &representedObject);
    std::vector<MenuItem> &items() { return items_; }
    MenuItem *itemAtIndex(int index);
    void selectItemAtIndex(int index);
    // -1 when no item is selected.
    int indexOfSelectedItem() const { return selected_; }
    // Goes through itemAtIndex, so an index left stale by edits through items() gives null rather
    // than a pointer past the list.
    MenuItem *selectedItem() { return itemAtIndex(selected_); }
    void setAutoenablesItems(bool on) { autoenables_ = on; }
    // Only stored; nothing here reads it to enable items.
    bool autoenablesItems() const { return autoenables_; }

private:
    std::vector<MenuItem> items_;
    // Set to 0 by the first addItem and back to -1 by removeAllItems.
    int selected_ = -1;
    bool autoenables_ = true;
};

class Button : public Control {
public:
    explicit Button(std::string name) : Control(ControlKind::Button, std::move(name)) {}
    bool state() const { return state_; }
    void setState(bool on) { state_ = on; }

private:
    bool state_ = false;
};

class Slider : public Control {
public:
    explicit Slider(std::string name) : Control(ControlKind::Slider, std::move(name)) {}
    double minValue() const { return min_; }
    double maxValue() const { return max_; }
    void setMinValue(double v) { min_ = v; }
    void setMaxValue(double v) { max_ = v; }
    int numberOfTickMarks() const { return ticks_; }
    // A count only; rectOfTickMarkAtIndex does not check an index against it.
    void setNumberOfTickMarks(int n) { ticks_ = n; }
    double doubleValue() const { return value_; }
    // Truncates toward zero: 3.7 gives 3, and -3.7 gives -3.
    int intValue() const { return static_cast<int>(value_); }
    // Not clamped to the minimum and maximum.
    void setDoubleValue(double v) { value_ = v; }
    // Where tick `index` is drawn, as a tick index. The cell's tag is its
    // tick step: a positive tag draws each tick at the step below it.
    int rectOfTickMarkAtIndex(int index) const;

private:
    double min_ = 0, max_ = 10, value_ = 0;
    int ticks_ = 0;
};

class ColorWell : public Control {
public:
    explicit ColorWell(std::string name) : Control(ControlKind::ColorWell, std::move(name)) {}
    const Color &color() const { return color_; }
    void setColor(const Color &c) { color_ = c; }

private:
    Color color_;
};

// TextField picks one of these from its enabled state.
enum class TextColor { ControlText, DisabledControlText };

// Disabled text fields show their text in the disabled colour.
class TextField : public Control {
public:
    explicit TextField(std::string name) : Control(ControlKind::TextField, std::move(name)) {}
    const std::string &stringValue() const { return text_; }
    void setStringValue(const std::string &text) { text_ = text; }
    TextColor textColor() const { return textColor_; }
    void setEnabled(bool enabled) override;

private:
    std::string text_;
    // Starts out matching the enabled default; only setEnabled changes it.
    TextColor textColor_ = TextColor::ControlText;
};

// The shared colour panel of the application.
struct ColorPanel {
    // True once open has been called, and still true after close.
    static bool sharedColorPanelExists();
    static void open();
    static void close();
    // True only between open and close.
    static bool isVisible();
};

} // namespace pde

#endif
