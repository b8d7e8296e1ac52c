/*
 * Keeps what a line's run reported as a tree of places: record 0 in `_reports` is the line itself,
 * and `_places` maps a parent's index and a step to the child's index. The steps are linked from
 * the innermost outwards through the live scopes, so they are reversed to walk the tree from the
 * line inwards. Asking whether a text is known adds no places; recording one does.
 */
#include "88.Managers/LogMgr/LineRun.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace tdl {

std::size_t LineRun::PlaceHash::operator()(const PlaceKey& key) const noexcept {
    const std::size_t step = key.number * 2 + (key.command ? 1 : 0);
    return std::hash<std::size_t>{}(key.outer) * 31 + std::hash<std::size_t>{}(step);
}

bool LineRun::FirstReport(const tstring& text) {
    // A fault the command or line around this one reported is the same fault, met again by
    // a step within it.
    const std::vector<const Step*> steps = StepsToHere();
    std::optional<std::size_t> place;
    if (!_reports.empty()) place = 0;
    for (std::size_t depth = 0; place; ++depth) {
        if (_reports[*place].texts.contains(text)) return false;
        place = depth < steps.size() ? Within(*place, *steps[depth]) : std::nullopt;
    }
    // A text that would pass the bound is still reported, just not remembered.
    if (_characters + text.size() > kMostCharacters) return true;
    if (Reports* here = ReportsHere()) {
        _characters += text.size();
        here->texts.insert(text);
    }
    return true;
}

bool LineRun::TakeErrorBlock() {
    Reports* here = ReportsHere();
    return !here || !std::exchange(here->errorBlockShown, true);
}

void LineRun::Forget() {
    _reports.clear();
    _places.clear();
}

std::vector<const LineRun::Step*> LineRun::StepsToHere() const {
    std::vector<const Step*> steps;
    for (const Step* step = _innermost; step; step = step->outer) steps.push_back(step);
    std::ranges::reverse(steps);
    return steps;
}

std::optional<std::size_t> LineRun::Within(std::size_t outer, const Step& step) const {
    const auto found = _places.find(PlaceKey{outer, step.command, step.number});
    if (found == _places.end()) return std::nullopt;
    return found->second;
}

LineRun::Reports* LineRun::ReportsHere() {
    if (_reports.empty()) _reports.emplace_back();
    std::size_t place = 0;
    for (const Step* step : StepsToHere()) {
        const auto [at, made] = _places.try_emplace(PlaceKey{place, step->command, step->number}, _reports.size());
        if (made) {
            // The key was already inserted with the next index; left there, it would name a record
            // that doesn't exist.
            if (_reports.size() >= kMostPlaces) {
                _places.erase(at);
                return nullptr;
            }
            _reports.emplace_back();
        }
        place = at->second;
    }
    return &_reports[place];
}

LineRun::Line::Line(LineRun& run) : _run(run) {
    // The count belongs to the surrounding step, so a command tried again in a new scope numbers
    // its lines from 0 again.
    std::size_t& linesRun = _run._innermost ? _run._innermost->linesRun : _run._linesRun;
    _run.Enter(_step, false, linesRun++);
}

LineRun::Line::~Line() { _run._innermost = _step.outer; }

}  // namespace tdl
