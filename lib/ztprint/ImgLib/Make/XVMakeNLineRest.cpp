/* End of the page: the lines still in the choke window are finished one by
 * one into the one-line entry. */
#include <algorithm>

#include "XVMakeNLineInternal.h"

using namespace xvmake;

int32_t SetMakeRestDataFlag(_MAKE_NLINE_PARAM *h, int8_t *done)
{
    if (IsNone(h))
        return XV_ERR_MAKE_REST_NULL;
    /* A page shorter than the delay has only its own lines in the window. */
    h->rest = int32_t(std::min<int64_t>((h->windowLines - 1) / 2, h->linesIn));
    if (done)
        *done = h->rest == 0;
    return 0;
}

int32_t MakeRestLine(_MAKE_NLINE_PARAM *h, int8_t *done)
{
    if (IsNone(h))
        return XV_ERR_MAKE_REST_LINE_NULL;
    if (h->rest <= 0)
        return XV_ERR_MAKE_REST_NONE;
    if (done)
        *done = 0;
    /* Positions before the page's first line hold no line: step over them
     * so that no placeholder is set ahead of the page. */
    do {
        h->cut->AddLine(nullptr);
        h->readIndex = Advance(h->readIndex, h->windowLines);
    } while (h->readIndex < 0);
    _LINE_ORDERING_DATA *middle = &h->window[h->readIndex];
    if (!middle->bNULL)
        h->cut->Cut(middle);
    h->rest -= 1;
    if (done)
        *done = h->rest == 0;
    return 0;
}

int32_t MakeRestLine_Bin(_MAKE_NLINE_PARAM *h, int32_t)
{
    if (IsNone(h))
        return XV_ERR_MAKE_REST_LINE_NULL;
    if (h->readIndex < 0)
        return 0;
    _LINE_ORDERING_DATA *middle = &h->window[h->readIndex];
    const int32_t rc = XVBinarization(h->bin, middle, h->oneLine, h->lineNo);
    h->oneLine->bInvalid = 0;
    if (!middle->bNULL)
        h->lineNo += 1;
    return rc;
}
