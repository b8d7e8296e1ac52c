#pragma once

#include <cstdint>
#include <memory>

#include "81.Components/Component.h"
#include "90.Utility/tstring.h"

namespace tdl {

// Where something was made: the screen space that was on top, the parser that opened it
// and the script location.
struct LocationData {
    tstring screenspace_name;
    std::int32_t screenspace_index = -1;  // position in the screen-space list
    std::int32_t parser_unique_id = -1;   // -1 once that parser is gone
    tstring created_at;                   // "<script>:<line>", or "temp. " and the parse line

    friend bool operator==(const LocationData&, const LocationData&) = default;
};

// Records at construction where its object was made. Objects that run command lines
// (checkers, timers, state loops) run them for the recorded parser and only while the
// recorded screen space is the current one. Every object has one, and a dialogue line makes
// an object per character: the locations recorded at one place share one record, which a
// location copies for itself only when it changes it.
class CLocation : public CComponent {
public:
    // Records the current location; without system variables or screen spaces the
    // defaults stay.
    CLocation();

    void Clone(std::unique_ptr<CComponent>& out) const override { out = std::make_unique<CLocation>(*this); }
    void SaveToData(pugi::xml_node& components) const override;
    // Forgets a parser that no longer exists.
    void Update_First() override;

    const LocationData& GetData() const { return *_data; }
    // The record for writing, no longer shared with any other location.
    LocationData& EditData();
    // Whether the recorded screen space is the top one; false without screen spaces.
    bool IsInCurrentScreenSpace() const;

    // A location with the saved fields (missing ones read empty or 0); null, after a
    // failed check, for an element of another name.
    static std::unique_ptr<CLocation> CreateFromData(const pugi::xml_node& component_node);

private:
    // Never changed while another location shares it.
    std::shared_ptr<LocationData> _data;
};

}  // namespace tdl
