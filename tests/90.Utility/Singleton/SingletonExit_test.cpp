#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "90.Utility/Singleton/SingletonExit.h"

namespace tdl::CoreUtility {
namespace {

// Never destroyed: the exit handler runs these clean-ups again at process exit.
std::vector<std::string>& g_order = *new std::vector<std::string>;

TEST(SingletonExit, CleansUpInReverseManagerOrderWithUnlistedTypesFirst) {
    RegisterSingletonExit("tdl::CStreamLoadMgr", [] { g_order.push_back("CStreamLoadMgr"); });
    RegisterSingletonExit("tdl::CPickingMgr", [] { g_order.push_back("CPickingMgr"); });
    RegisterSingletonExit("tdl::CLogMgr", [] { g_order.push_back("CLogMgr"); });
    RegisterSingletonExit("tdl::SomethingElse", [] { g_order.push_back("SomethingElse"); });
    RegisterSingletonExit("tdl::CCommandMgr", [] { g_order.push_back("CCommandMgr"); });
    g_order.clear();
    RunSingletonExitCleanups();
    EXPECT_EQ(g_order,
              (std::vector<std::string>{"SomethingElse", "CPickingMgr", "CCommandMgr", "CLogMgr", "CStreamLoadMgr"}));
    g_order.clear();
}

TEST(SingletonExit, OrderListHoldsTheTwentySixTypes) {
    EXPECT_STREQ(kSingletonOrder[0], "tdl::CStreamLoadMgr");
    EXPECT_STREQ(kSingletonOrder[9], "tdl::NDialog");
    EXPECT_STREQ(kSingletonOrder[25], "tdl::CPickingMgr");
}

}  // namespace
}  // namespace tdl::CoreUtility
