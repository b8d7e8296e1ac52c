#include "88.Managers/ResourceMgrs/FontMgr/VerticalForms.h"

#include <algorithm>
#include <iterator>

namespace tdl {

namespace {

using Drawing = VerticalForms::Drawing;

// By the written character, in order. The brackets, dashes and the low line lie on their side
// in vertical text; the other marks stand upright, the commas and the full stop in the top
// right corner of their cell.
constexpr VerticalForms::Form kForms[] = {
    {0x0021, 0xFE15, Drawing::upright},  {0x0028, 0xFE35, Drawing::turned},  {0x0029, 0xFE36, Drawing::turned},
    {0x002C, 0xFE10, Drawing::toCorner}, {0x003A, 0xFE13, Drawing::upright}, {0x003B, 0xFE14, Drawing::upright},
    {0x003F, 0xFE16, Drawing::upright},  {0x005B, 0xFE47, Drawing::turned},  {0x005D, 0xFE48, Drawing::turned},
    {0x005F, 0xFE33, Drawing::turned},   {0x007B, 0xFE37, Drawing::turned},  {0x007D, 0xFE38, Drawing::turned},
    {0x2013, 0xFE32, Drawing::turned},   {0x2014, 0xFE31, Drawing::turned},  {0x3001, 0xFE11, Drawing::toCorner},
    {0x3002, 0xFE12, Drawing::toCorner}, {0x3008, 0xFE3F, Drawing::turned},  {0x3009, 0xFE40, Drawing::turned},
    {0x300A, 0xFE3D, Drawing::turned},   {0x300B, 0xFE3E, Drawing::turned},  {0x300C, 0xFE41, Drawing::turned},
    {0x300D, 0xFE42, Drawing::turned},   {0x300E, 0xFE43, Drawing::turned},  {0x300F, 0xFE44, Drawing::turned},
    {0x3010, 0xFE3B, Drawing::turned},   {0x3011, 0xFE3C, Drawing::turned},  {0x3014, 0xFE39, Drawing::turned},
    {0x3015, 0xFE3A, Drawing::turned},   {0x3016, 0xFE17, Drawing::turned},  {0x3017, 0xFE18, Drawing::turned},
};

}  // namespace

char32_t VerticalForms::FormOf(char32_t written) {
    const auto found = std::lower_bound(std::begin(kForms), std::end(kForms), written,
                                        [](const Form& entry, char32_t value) { return entry.written < value; });
    return found != std::end(kForms) && found->written == written ? found->form : written;
}

const VerticalForms::Form* VerticalForms::EntryOfForm(char32_t form) {
    const auto found =
        std::find_if(std::begin(kForms), std::end(kForms), [form](const Form& entry) { return entry.form == form; });
    return found != std::end(kForms) ? &*found : nullptr;
}

}  // namespace tdl
