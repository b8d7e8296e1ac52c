/*
 * Checks how a play state is recorded, passed on to media and read through a chain of parents. A
 * request goes in through SetPlayState and a change made by the media through Update; either can
 * end in the change callback, which gets the new state and the previous one. The fixture supplies
 * the callbacks, so a test acts as the media by assigning `media` and then reads `calls`.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <optional>
#include <utility>
#include <vector>

#include "80.Obj/Empty/NEmpty.h"
#include "81.Components/Playable/CPlayable.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Call = std::pair<PlayState, PlayState>;

class PlayableTest : public SceneTest {
protected:
    static CPlayable& Pushed(NObj& obj) {
        return obj.GetAbstractState(NStateGetMethod::PUSH).GetComponent<CPlayable>();
    }
    static CPlayable& Current(NObj& obj) { return obj.GetAbstractState().GetComponent<CPlayable>(); }

    // A media stand-in: the query answers `media`, the change callback records its calls.
    void BindMedia(CPlayable& playable) {
        // `media` is read at the time of the query, so a later assignment counts without binding
        // again.
        playable.SetGetPlayStateFunc([this] { return media; });
        playable.SetOnPlayStateChangeFunc(
            [this](const PlayState& state, const PlayState& previous) { calls.emplace_back(state, previous); });
    }

    PlayState media = PlayState::playing;
    std::vector<Call> calls;
};

TEST_F(PlayableTest, TheTopmostHolderOfTheChainDecides) {
    // From the top of the chain down to the object asked; nothing marks an object without
    // a play state (it breaks the chain).
    struct Case {
        const char* name;
        std::vector<std::optional<PlayState>> chain;
        PlayState expected;
    };
    // With stopped, paused, playing from the top down, the lowest object answers stopped: the
    // climb passes the paused parent and goes on to the top. With an object lacking a play state
    // in between, the climb ends below it and the object's own playing counts.
    const Case cases[] = {
        {"below the root: its own", {PlayState::paused}, PlayState::paused},
        {"paused parent", {PlayState::paused, PlayState::playing}, PlayState::paused},
        {"stopped grandparent over a paused parent",
         {PlayState::stopped, PlayState::paused, PlayState::playing},
         PlayState::stopped},
        {"a parent without one breaks the chain",
         {PlayState::paused, std::nullopt, PlayState::playing},
         PlayState::playing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<NObj>> chain;  // holds the top, which nothing else owns
        for (const auto& state : c.chain) {
            const tstring name = L"obj" + std::to_wstring(chain.size());
            chain.push_back(state ? std::shared_ptr<NObj>(NEmpty::Create(name)) : std::shared_ptr<NObj>(Probe(name)));
            if (state) Pushed(*chain.back()).SetPlayState(*state, false);
            // Links the new object under the one before it. With a single object there is no pair,
            // and size() - 2 would wrap around to a huge index.
            if (chain.size() > 1) Attach(*chain[chain.size() - 2], chain.back());
        }
        NObj* obj = chain.back().get();
        EXPECT_EQ(Current(*obj).GetPlayState(), c.expected);
    }
}

TEST_F(PlayableTest, RequestsReachTheMedia) {
    CPlayable playable(PlayState::not_started);
    BindMedia(playable);
    // The media already plays, so no call is made, yet the request is recorded: the former
    // not_started becomes the previous state.
    playable.SetPlayState(PlayState::playing, false);
    EXPECT_TRUE(calls.empty()) << "playing asked of playing media";
    EXPECT_EQ(playable.GetPrevState(), PlayState::not_started);

    playable.SetPlayState(PlayState::paused, false);
    media = PlayState::paused;
    // A pause is passed on even to paused media, unlike playing asked of playing media. The second
    // value of a call is what the media answers at that moment, hence playing first and paused
    // now.
    playable.SetPlayState(PlayState::paused, false);
    EXPECT_THAT(calls,
                ElementsAre(Call{PlayState::paused, PlayState::playing}, Call{PlayState::paused, PlayState::paused}));
}

TEST_F(PlayableTest, ReleaseAndRestoreLeaveTheRecordedStateAlone) {
    CPlayable playable(PlayState::playing);
    playable.SetOnPlayStateChangeFunc(
        [this](const PlayState& state, const PlayState& previous) { calls.emplace_back(state, previous); });
    // Release reports paused and Restore reports the recorded playing. If Release recorded its
    // pause, Restore would no longer know what to return to.
    playable.Release();
    playable.Restore();
    EXPECT_THAT(calls,
                ElementsAre(Call{PlayState::paused, PlayState::unknown}, Call{PlayState::playing, PlayState::unknown}));
    EXPECT_EQ(playable.GetRecordedState(), PlayState::playing);
}

TEST_F(PlayableTest, AChangeTheMediaMadeIsRecordedAtTheCurrentLine) {
    const auto obj = NEmpty::Create(L"song");
    ASSERT_TRUE(Objects().AddToEntities(obj));
    BindMedia(Pushed(*obj));
    Line(4);
    media = PlayState::stopped;
    // The recorded state is playing and the media says stopped, so Update takes over the media's
    // answer. The call holds stopped twice because the previous state comes from the media too,
    // which has already changed.
    obj->Update();
    EXPECT_THAT(calls, ElementsAre(Call{PlayState::stopped, PlayState::stopped}));
    EXPECT_EQ(Current(*obj).GetPlayState(), PlayState::stopped);
    obj->Update();
    EXPECT_EQ(calls.size(), 1u) << "nothing differs any more";

    Line(2);
    EXPECT_EQ(Current(*obj).GetRecordedState(), PlayState::playing);
}

TEST_F(PlayableTest, SaveAndLoad) {
    pugi::xml_document doc;
    pugi::xml_node components = doc.append_child("components");
    CPlayable(PlayState::playing).SaveToData(components);
    EXPECT_EQ(components.child("CPlayable").attribute("_state").as_int(), 5);

    struct Case {
        const char* name;
        const char* element;
        PlayState expected;
    };
    const Case cases[] = {
        {"paused", R"(<CPlayable _state="4"/>)", PlayState::paused},
        {"missing state", "<CPlayable/>", PlayState::unknown},
        {"finished", R"(<CPlayable _state="3"/>)", PlayState::finished},
        {"a value without a name is kept", R"(<CPlayable _state="6"/>)", static_cast<PlayState>(6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pugi::xml_document element;
        ASSERT_TRUE(element.load_string(c.element));
        const auto loaded = CPlayable::CreateFromData(element.first_child());
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->GetRecordedState(), c.expected);
        // The previous state does not come from the element; a loaded component starts it at
        // not_started.
        EXPECT_EQ(loaded->GetPrevState(), PlayState::not_started);
        loaded->SetPlayState(PlayState::stopped, true);  // no callables: nothing to reach
    }
    EXPECT_EQ(ToString(static_cast<PlayState>(6)), "PlayState(6)");

    EXPECT_EQ(CPlayable::CreateFromData(components.append_child("CRenderable")), nullptr);
    EXPECT_THAT(runner->FailedChecks(),
                ElementsAre(HasSubstr("FAILED CHECK: tstring(component_node.name()) == L\"CPlayable\"")));
}

}  // namespace
}  // namespace tdl::test
