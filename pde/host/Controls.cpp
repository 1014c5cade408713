/*
 * Implements the controls' stateful members. Matrix stores its cells in one row-major vector with
 * a flat selected index, PopUpButton keeps its selection at -1 or within the item list, and
 * ColorPanel's static methods share one file-level state. Selections that are out of range are
 * ignored.
 */
#include "Controls.h"

namespace pde {

Matrix::Matrix(std::string name, int rows, int columns)
    : Control(ControlKind::Matrix, std::move(name)), rows_(rows < 1 ? 1 : rows), columns_(columns < 1 ? 1 : columns),
      cells_(static_cast<size_t>(rows_ * columns_))
{}

Cell *Matrix::cellAtRow(int row, int column)
{
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
        return nullptr;
    // Row-major: in a 2 x 3 grid, row 1, column 2 is cell 5.
    return &cells_[static_cast<size_t>(row * columns_ + column)];
}

void Matrix::selectCellAtRow(int row, int column)
{
    if (cellAtRow(row, column))
        selected_ = row * columns_ + column;
}

void PopUpButton::removeAllItems()
{
    items_.clear();
    selected_ = -1;
}

void PopUpButton::addItem(const std::string &title, const std::string &representedObject)
{
    items_.push_back({title, representedObject, true});
    if (selected_ < 0)
        selected_ = 0;
}

MenuItem *PopUpButton::itemAtIndex(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= items_.size())
        return nullptr;
    return &items_[static_cast<size_t>(index)];
}

void PopUpButton::selectItemAtIndex(int index)
{
    if (itemAtIndex(index))
        selected_ = index;
}

int Slider::rectOfTickMarkAtIndex(int index) const
{
    // Snaps down to a multiple of the tag: tag 4 turns index 7 into 4.
    if (tag() > 0)
        index -= index % tag();
    return index;
}

void TextField::setEnabled(bool enabled)
{
    textColor_ = enabled ? TextColor::ControlText : TextColor::DisabledControlText;
    Control::setEnabled(enabled);
}

namespace {
int colorPanelState = 0; // 0 never made, 1 shown, 2 closed
}

bool ColorPanel::sharedColorPanelExists()
{
    return colorPanelState != 0;
}

void ColorPanel::open()
{
    colorPanelState = 1;
}

void ColorPanel::close()
{
    // Closing a panel that was never opened leaves it unmade.
    if (colorPanelState)
        colorPanelState = 2;
}

bool ColorPanel::isVisible()
{
    return colorPanelState == 1;
}

} // namespace pde
