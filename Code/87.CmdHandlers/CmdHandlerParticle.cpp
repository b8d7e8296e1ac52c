/*
 * Turns the tokens of the particle commands into writes on emitter state. A range command is
 * described by a constant record: how many numbers it reads, how they are read and which function
 * stores them. SetRange resolves the targets, checks and converts the numbers, then hands them to
 * WriteEmitters, which applies the writer to the emitters among the targets. The zoom commands
 * have their own reader because their token count chooses the layout, but they end in the same
 * WriteEmitters. Execute_particleMaker stands apart: it builds a new emitter and needs its image
 * first.
 */
#include "87.CmdHandlers/CmdHandlerParticle.h"

#include <array>
#include <vector>

#include "80.Obj/Particle/NParticleMaker.h"
#include "81.Components/Colour/CColour.h"
#include "87.CmdHandlers/CmdHandlerImage_shared.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/TweenMgr/TweenHelper.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::NCommands {

namespace {

using Vec3 = sParticleMaker::Vec3;
using Colour = sParticleMaker::Colour;
using Values = std::vector<float>;

constexpr int kNameToken = 1;
constexpr int kImageToken = 2;
constexpr int kFirstNumberToken = 3;  // x, y, r, lifetime min, lifetime max, count max
constexpr int kNumberCount = 6;
// A percentage like the other zoom values, so 100 leaves the depth axis at its own scale.
constexpr float kFlatZoomPercent = 100.f;

// Both forms end up as floats in one Values list; whole only means that the token goes through
// parseInt first.
enum class ValueForm { decimal, whole };

// What a range command reads after its targets and where it writes it.
struct RangeCommand {
    // Must cover the highest index that write reads: the writers index the list without a bounds
    // check, and SetRange puts exactly this many values in it.
    int count;
    ValueForm form;
    // A plain function pointer, so only lambdas without captures fit; that also lets the records
    // be constexpr.
    void (*write)(sParticleMaker& state, const Values& v);
};

// Takes three neighbouring values. With the six values of a position range, first = 0 reads v[0]
// to v[2] as the minimum and first = 3 reads v[3] to v[5] as the maximum.
Vec3 Vector(const Values& v, std::size_t first) { return {v[first], v[first + 1], v[first + 2]}; }
Colour ColourOf(const Values& v, std::size_t first) { return {v[first], v[first + 1], v[first + 2], v[first + 3]}; }

constexpr RangeCommand kSpawnDelay{2, ValueForm::decimal, [](sParticleMaker& s, const Values& v) {
                                       s.spawn_delay_min_ms = v[0];
                                       s.spawn_delay_max_ms = v[1];
                                   }};
constexpr RangeCommand kPosition{6, ValueForm::decimal, [](sParticleMaker& s, const Values& v) {
                                     s.pos_range_min = Vector(v, 0);
                                     s.pos_range_max = Vector(v, 3);
                                 }};
constexpr RangeCommand kVelocity{6, ValueForm::decimal, [](sParticleMaker& s, const Values& v) {
                                     s.velocity_range_min = Vector(v, 0);
                                     s.velocity_range_max = Vector(v, 3);
                                 }};
constexpr RangeCommand kAcceleration{3, ValueForm::decimal,
                                     [](sParticleMaker& s, const Values& v) { s.acceleration = Vector(v, 0); }};
// The angle sits in the first component; the other two are written as 0, so whatever they held
// before is lost. Defined ahead of kRotation, which calls its writer.
constexpr RangeCommand kEndRotation{2, ValueForm::decimal, [](sParticleMaker& s, const Values& v) {
                                        s.rotation_range_end_min = {v[0], 0, 0};
                                        s.rotation_range_end_max = {v[1], 0, 0};
                                    }};
// A start range sets the end range too, so that the property stays as drawn.
constexpr RangeCommand kRotation{2, ValueForm::decimal, [](sParticleMaker& s, const Values& v) {
                                     s.rotation_range_min = {v[0], 0, 0};
                                     s.rotation_range_max = {v[1], 0, 0};
                                     // `10 40` thus gives both start and end the range 10 to 40. A
                                     // script that wants a different end has to run
                                     // endRotationRange after rotationRange, since this write
                                     // replaces an earlier end range.
                                     kEndRotation.write(s, v);
                                 }};
// Values 0 to 3 are the minimum colour and 4 to 7 the maximum. As with rotation, the end writer
// comes first because kRGBA reuses it.
constexpr RangeCommand kEndRGBA{8, ValueForm::whole, [](sParticleMaker& s, const Values& v) {
                                    s.colour_range_end_min = ColourOf(v, 0);
                                    s.colour_range_end_max = ColourOf(v, 4);
                                }};
constexpr RangeCommand kRGBA{8, ValueForm::whole, [](sParticleMaker& s, const Values& v) {
                                 s.colour_range_start_min = ColourOf(v, 0);
                                 s.colour_range_start_max = ColourOf(v, 4);
                                 kEndRGBA.write(s, v);
                             }};

// The emitters among the targets, each state taken for writing at the current line; the
// others are skipped with a warning.
void WriteEmitters(const std::vector<std::shared_ptr<NObj>>& targets, const Values& values,
                   void (*write)(sParticleMaker&, const Values&)) {
    for (const auto& obj : targets) {
        auto* emitter = dynamic_cast<NParticleMaker*>(obj.get());
        if (!emitter) {
            LogOrPrint(fmt::format(L"object: '{}' is not of type: particle_maker. skipping.", obj->getName()),
                       LOG_WARNING);
            continue;
        }
        // Reached only after the type check, so a skipped target has no state taken for writing.
        write(emitter->GetState(NStateGetMethod::PUSH), values);
    }
}

// The shared path of the commands with a fixed number of values. It relies on targets.index being
// the token of the last target: with index 1 and count 2, the values are tokens 2 and 3. Tokens
// after those are not looked at.
CommandResult SetRange(const ParseInfo& info, const RangeCommand& command) {
    NHelper::TokenView span(info.tokens);
    const TweenHelper::TargetObjs targets = TweenHelper::getTargetObjs(span, false);
    std::vector<int> indexes;
    for (int i = 1; i <= command.count; ++i) indexes.push_back(targets.index + i);
    // The whole set is checked before the first write, so a bad last number cannot leave some
    // emitters changed.
    if (!NHelper::checkTokensAreNumbers(span, indexes)) return CommandResult::invalid_tokens;
    Values values;
    for (const int index : indexes) {
        const tstring& token = span[static_cast<std::size_t>(index)];
        // A token that passes the check but yields no value when parsed counts as 0.
        values.push_back(command.form == ValueForm::whole ? static_cast<float>(NHelper::parseInt(token).value_or(0))
                                                          : NHelper::parseFloat(token).value_or(0.f));
    }
    WriteEmitters(targets.objs, values, command.write);
    return CommandResult::success;
}

// Every token after the targets is a percentage: two give an even zoom, four an x-y zoom
// with z at 100, six all three axes; the minimum comes first. Nothing for another count.
std::optional<std::array<Vec3, 2>> ZoomBounds(NHelper::TokenView span, int first) {
    std::vector<int> indexes;
    // Runs to the end of the line, since the count decides the layout; one stray token therefore
    // turns a valid line into a refused one.
    for (int i = first; i < static_cast<int>(span.size()); ++i) indexes.push_back(i);
    if (!NHelper::checkTokensArePercents(span, indexes)) return std::nullopt;
    Values p;
    for (const int index : indexes) p.push_back(NHelper::getPercentValue(span[static_cast<std::size_t>(index)]));
    switch (p.size()) {
        // `50 150` becomes (50, 50, 50) to (150, 150, 150).
        case 2: return std::array<Vec3, 2>{Vec3{p[0], p[0], p[0]}, Vec3{p[1], p[1], p[1]}};
        // `50 60 150 160` becomes (50, 60, 100) to (150, 160, 100).
        case 4: return std::array<Vec3, 2>{Vec3{p[0], p[1], kFlatZoomPercent}, Vec3{p[2], p[3], kFlatZoomPercent}};
        case 6: return std::array<Vec3, 2>{Vector(p, 0), Vector(p, 3)};
        default: return std::nullopt;
    }
}

CommandResult SetZoomRange(const ParseInfo& info, void (*write)(sParticleMaker&, const Values&)) {
    NHelper::TokenView span(info.tokens);
    const TweenHelper::TargetObjs targets = TweenHelper::getTargetObjs(span, false);
    const auto bounds = ZoomBounds(span, targets.index + 1);
    if (!bounds) return CommandResult::invalid_tokens;
    const auto& [min, max] = *bounds;
    // Flattened to minimum x, y, z and then maximum x, y, z, the order in which the zoom writers
    // split the list at 0 and 3.
    WriteEmitters(targets.objs, {min.x, min.y, min.z, max.x, max.y, max.z}, write);
    return CommandResult::success;
}

void WriteEndZoom(sParticleMaker& s, const Values& v) {
    s.zoom_range_end_min = Vector(v, 0);
    s.zoom_range_end_max = Vector(v, 3);
}

void WriteZoom(sParticleMaker& s, const Values& v) {
    s.zoom_range_min = Vector(v, 0);
    s.zoom_range_max = Vector(v, 3);
    // Replaces an end range set earlier, so endZoomRange has to follow zoomRange to have a lasting
    // effect.
    WriteEndZoom(s, v);
}

}  // namespace

CommandResult Execute_particleMaker(const ParseInfo& info) {
    const tstring name = ScriptShared::EvalText(info.tokens[kNameToken]);
    // The search is limited to emitters and its result is kept to the end, where a found one is
    // the object to be replaced.
    const ObjSearchResult search = searchObjWithName(name, {NType::particle_maker}, true);
    if (!search.is_valid_search) return CommandResult::failed;
    std::vector<int> indexes;
    for (int i = 0; i < kNumberCount; ++i) indexes.push_back(kFirstNumberToken + i);
    // Checked before the image is asked for, so a malformed line never starts a fetch.
    if (!NHelper::checkTokensAreNumbers(info.tokens, indexes)) return CommandResult::invalid_tokens;
    const tstring image = ScriptShared::EvalText(info.tokens[kImageToken]);
    // A returned result ends the line here and is passed on as it is. Nothing has been created or
    // replaced yet.
    if (auto wait = ImageShared::FetchImage(info, image)) return *wait;
    std::array<int, kNumberCount> n{};
    for (std::size_t i = 0; i < n.size(); ++i) {
        n[i] = NHelper::parseInt(info.tokens[static_cast<std::size_t>(indexes[i])]).value_or(0);
    }
    const auto emitter = NParticleMaker::Create(name, image, n[0], n[1], n[2], n[3], n[4], n[5]);
    if (!emitter) return CommandResult::failed;
    // White with only the alpha varying. It is set before the emitter is added, so the scene never
    // holds it with another alpha.
    emitter->GetState().GetComponent<CColour>().SetColour({255, 255, 255, ImageShared::StartAlpha(info)});
    return ImageShared::AddReplacing(emitter, search.foundEntity);
}

CommandResult Execute_spawnDelayRange(const ParseInfo& info) { return SetRange(info, kSpawnDelay); }
CommandResult Execute_positionRange(const ParseInfo& info) { return SetRange(info, kPosition); }
CommandResult Execute_velocityRange(const ParseInfo& info) { return SetRange(info, kVelocity); }
CommandResult Execute_acceleration(const ParseInfo& info) { return SetRange(info, kAcceleration); }
CommandResult Execute_rotationRange(const ParseInfo& info) { return SetRange(info, kRotation); }
CommandResult Execute_endRotationRange(const ParseInfo& info) { return SetRange(info, kEndRotation); }
CommandResult Execute_RGBARange(const ParseInfo& info) { return SetRange(info, kRGBA); }
CommandResult Execute_endRGBARange(const ParseInfo& info) { return SetRange(info, kEndRGBA); }
CommandResult Execute_zoomRange(const ParseInfo& info) { return SetZoomRange(info, WriteZoom); }
CommandResult Execute_endZoomRange(const ParseInfo& info) { return SetZoomRange(info, WriteEndZoom); }

}  // namespace tdl::NCommands
