#include "87.CmdHandlers/ConditionChain.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "89.Misc/HelperLineTokens.h"
#include "89.Misc/HelperText.h"

namespace tdl::NCommands {

namespace {

std::size_t PipesEnd(const std::vector<tstring>& raw) {
    for (std::size_t i = raw.size(); i > 0; --i) {
        if (raw[i - 1].find(L'|') != tstring::npos) return i;
    }
    return 0;
}

}  // namespace

ConditionChain::ConditionChain(const tstring& line, ParseType type, std::size_t macroRoom)
    : _raw(NHelper::tokenizeLine(line, {})), _type(type), _macroRoom(macroRoom) {}

bool ConditionChain::IsLinkWord(const tstring& word) {
    if (!CCommandMgr::Exists() || !CCommandMgr::GetInstance()._commands) return false;
    const NCommand& vif = *CCommandMgr::GetInstance().Commands()->vif;
    return vif.checkCommandNameMatch(word);
}

std::optional<tstring> ConditionChain::EnterLink(std::size_t& from) {
    if (!_pipesEnd) _pipesEnd = PipesEnd(_raw);
    if (from < *_pipesEnd) _type = ParseType::other_source;
    if (!_startMacros) _startMacros = ParseHandler::StartMacrosInEffect();
    if (*_startMacros) {
        std::size_t at = LinkStart(from);
        const std::size_t size = _text.size();
        if (const std::optional<std::size_t> end = ParseHandler::RewritePartStart(_text, at, _macroRoom)) {
            _front += _text.size() - size;
            return ReadRewrittenLink(from, at, *end);
        }
    }
    if (!ParseHandler::IsCommandMacroWord(_raw[from])) return std::nullopt;
    // A single token is unquoted, as any part a condition runs.
    return from + 1 == _raw.size() ? NHelper::removeQuotes(_raw[from]) : _text.substr(LinkStart(from));
}

std::size_t ConditionChain::LinkStart(std::size_t from) {
    if (_starts.empty() || from < _textFrom) {
        _text.clear();
        _starts.clear();
        for (const tstring& token : _raw) {
            if (!_starts.empty()) _text += L' ';
            _starts.push_back(_text.size());
            _text += token;
        }
        _textFrom = 0;
        _front = 0;
    }
    return _front + _starts[from];
}

std::optional<tstring> ConditionChain::ReadRewrittenLink(std::size_t& from, std::size_t at, std::size_t end) {
    // The first token at or after the end of the rewritten start: it and those after it stay.
    const auto stays =
        std::lower_bound(_starts.begin() + static_cast<std::ptrdiff_t>(from), _starts.end(), end - _front);
    const auto k = static_cast<std::size_t>(stays - _starts.begin());
    const std::size_t staysAt = k < _raw.size() ? _front + _starts[k] : _text.size();
    const std::wstring_view headText = std::wstring_view(_text).substr(at, staysAt - at);
    std::vector<tstring> headTokens;
    NHelper::tokenizeLine(headText, {}, headTokens);
    const tstring noWord;
    const tstring& first = !headTokens.empty() ? headTokens.front() : k < _raw.size() ? _raw[k] : noWord;
    if (first.empty() || !IsLinkWord(first) || ParseHandler::IsCommandMacroWord(first)) return _text.substr(at);
    // A quote or a comment mark in the head may reach past it, and a head of more tokens than
    // stand before the ones that stay has no room: the chain reads the rewritten link anew.
    if (headText.find(L'"') != std::wstring_view::npos || headText.find(L"//") != std::wstring_view::npos ||
        headTokens.size() > k) {
        ReadLinkFrom(_text.substr(at));
        from = 0;
        return std::nullopt;
    }
    from = k - headTokens.size();
    std::move(headTokens.begin(), headTokens.end(), _raw.begin() + static_cast<std::ptrdiff_t>(from));
    _textFrom = k;
    NotePipes(from, k);
    return std::nullopt;
}

void ConditionChain::ReadLinkFrom(const tstring& text) {
    _raw = NHelper::tokenizeLine(text, {});
    _starts.clear();
    _pipesEnd = PipesEnd(_raw);
    if (*_pipesEnd > 0) _type = ParseType::other_source;
}

void ConditionChain::NotePipes(std::size_t from, std::size_t to) {
    // Tokens from `to` on hold a "|" exactly when they did before.
    if (*_pipesEnd <= to) {
        _pipesEnd = 0;
        for (std::size_t i = from; i < to; ++i) {
            if (_raw[i].find(L'|') != tstring::npos) _pipesEnd = i + 1;
        }
    }
    if (from < *_pipesEnd) _type = ParseType::other_source;
}

}  // namespace tdl::NCommands
