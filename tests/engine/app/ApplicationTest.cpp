/*
 * Checks the process-wide state behind Application: the version text, the quit flag with its
 * event, and the development-build switch. That state outlives a single test, so the tests that
 * change it reset it before they end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/app/Application.h"

using engine::Application;

TEST(Application, VersionIsTheBuildVersion)
{
    EXPECT_STREQ(Application::Version(), THRONG_VERSION);
    EXPECT_GT(std::strlen(Application::Version()), 0u);
}

TEST(Application, QuitRaisesTheEventOncePerRequest)
{
    Application::ClearQuitRequest();
    int raised = 0;
    engine::Subscription handle = Application::QuitRequested().Subscribe([&raised] {
        ++raised;
        EXPECT_TRUE(Application::IsQuitRequested());  // the flag is set before handlers run
    });

    EXPECT_FALSE(Application::IsQuitRequested());
    Application::Quit();
    // The flag is already set here, so this second request raises nothing and raised stays at 1
    // until ClearQuitRequest re-arms the event.
    Application::Quit();
    EXPECT_TRUE(Application::IsQuitRequested());
    EXPECT_EQ(raised, 1);

    Application::ClearQuitRequest();
    EXPECT_FALSE(Application::IsQuitRequested());
    Application::Quit();
    EXPECT_EQ(raised, 2);

    handle.Reset();
    Application::ClearQuitRequest();
}

TEST(Application, DevelopmentBuildDefaultsToAssertionsBeingOn)
{
#ifdef NDEBUG
    EXPECT_FALSE(Application::IsDevelopmentBuild());
#else
    EXPECT_TRUE(Application::IsDevelopmentBuild());
#endif
    const bool original = Application::IsDevelopmentBuild();
    Application::SetDevelopmentBuild(!original);
    EXPECT_EQ(Application::IsDevelopmentBuild(), !original);
    Application::SetDevelopmentBuild(original);
}
