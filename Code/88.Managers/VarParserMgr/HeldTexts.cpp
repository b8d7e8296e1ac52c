/*
 * Keeps two stacks of open scopes, one for writing and one for reading, that tie a document to its
 * store of texts. A scope's constructor pushes a binding and its destructor pops the newest, so
 * scopes of one kind must close in the reverse order of opening. A lookup climbs from a node to
 * its document root and searches the stack.
 */
#include "88.Managers/VarParserMgr/HeldTexts.h"

#include <algorithm>
#include <utility>

#include "Platform/Memory/ProcessState.h"

namespace tdl {

namespace {

// A document and the texts a scope binds to it.
template <class Texts>
struct Binding {
    pugi::xml_node document;
    // Not owned: the store must outlive the scope.
    Texts* texts;
};

// The open scopes, the newest last; a load builds and reads several documents at once.
struct OpenScopes {
    std::vector<Binding<HeldTexts>> writing;
    std::vector<Binding<const HeldTexts>> reading;
};

OpenScopes& Scopes() { return platform::ProcessState::Get<OpenScopes>(); }

template <class Texts>
Texts* BoundTo(const std::vector<Binding<Texts>>& bindings, const pugi::xml_node& node) {
    if (bindings.empty()) return nullptr;
    const pugi::xml_node document = node.root();
    // Searched from the newest, so an inner scope on the same document hides the outer one.
    const auto found = std::find_if(bindings.rbegin(), bindings.rend(),
                                    [&](const Binding<Texts>& binding) { return binding.document == document; });
    return found == bindings.rend() ? nullptr : found->texts;
}

template <class Texts>
void Unbind(std::vector<Binding<Texts>>& bindings) {
    if (!bindings.empty()) bindings.pop_back();
}

}  // namespace

HeldTexts::Writing::Writing(const pugi::xml_document& doc, HeldTexts& texts) {
    Scopes().writing.push_back({doc, &texts});
}

HeldTexts::Writing::~Writing() { Unbind(Scopes().writing); }

HeldTexts::Reading::Reading(const pugi::xml_document& doc, const HeldTexts& texts) {
    Scopes().reading.push_back({doc, &texts});
}

HeldTexts::Reading::~Reading() { Unbind(Scopes().reading); }

HeldTexts* HeldTexts::WritingInto(const pugi::xml_node& node) { return BoundTo(Scopes().writing, node); }

const HeldTexts* HeldTexts::ReadingFrom(const pugi::xml_node& node) { return BoundTo(Scopes().reading, node); }

std::size_t HeldTexts::Hold(const std::shared_ptr<Calc::Token>& text) {
    // The size before the push is the text's index in _texts: two texts get 0 and 1, and holding
    // the first again gives 0. The pointer kept there stops the key's address from being reused.
    const auto [entry, added] = _numbers.try_emplace(text.get(), _texts.size());
    if (added) {
        _texts.push_back(text);
        // The literal holds the text between its quotes.
        _characters += text->literal.size() - 2;
    }
    return entry->second;
}

std::shared_ptr<Calc::Token> HeldTexts::Find(std::size_t number) const {
    return number < _texts.size() ? _texts[number] : nullptr;
}

}  // namespace tdl
