// Installing, swapping, cancelling, releasing and deleting the controllers of
// a real controllable window, and the cursor that shows a refused one.

#include "framework/Exception.h"
#include "tests/app/ControllerTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Drives a real window's bridge through SetController, EnableController, ReleaseController and the
// cancel and delete calls. The effects are read from the shared log that the recording controllers
// write to, from the window's update region, and from the cursor and the mouse capture. Most
// controllers are locals of a test and die before the fixture's window does, so a test detaches
// its controller before it returns. The log is usually cleared after the setup, so that an
// expected list covers just the call being checked.
class ControllerBridgeTest : public ::testing::Test
{
protected:
    TestWindow<CWnd> window;
    CallLog log;

    [[nodiscard]] RecordingWnd<CWnd>& Wnd() { return window.Wnd(); }
    [[nodiscard]] HWND Handle() { return window.Handle(); }
    // Empties the update region, so that a later IsInvalid() reports only repaints requested after
    // this call.
    void Validate() { ::ValidateRect(Handle(), nullptr); }
    // With a null rectangle and FALSE for erasing, GetUpdateRect only tells whether something is
    // waiting to be painted and leaves the region as it is.
    [[nodiscard]] bool IsInvalid() { return ::GetUpdateRect(Handle(), nullptr, FALSE) != FALSE; }
    [[nodiscard]] HCURSOR ClassCursor()
    {
        // This is the cursor stored in the window class, which can differ from the one on screen
        // that GetCursor() returns.
        return reinterpret_cast<HCURSOR>(::GetClassLongPtrA(Handle(), GCLP_HCURSOR));
    }
};

TEST_F(ControllerBridgeTest, ANewBridgeHasNoControllerAndIsDisabled)
{
    EXPECT_FALSE(Wnd().HasController());
    EXPECT_FALSE(Wnd().IsControllerEnabled());
    EXPECT_EQ(Wnd().GetBridgeWindow(), &Wnd());
}

TEST_F(ControllerBridgeTest, InstallingGivesTheBridgeActivatesAndRepaints)
{
    RecordingController controller(log);
    // A window may still have painting due from its creation. Without this call the IsInvalid()
    // check below could pass even if installing requested no repaint.
    Validate();
    EXPECT_TRUE(Wnd().SetController(&controller));
    EXPECT_EQ(log, (CallLog{"SetBridge", "Activate"}));
    EXPECT_EQ(Wnd().GetController(), &controller);
    EXPECT_TRUE(Wnd().IsControllerEnabled());
    EXPECT_TRUE(IsInvalid());
    (void)Wnd().SetController(nullptr);
}

TEST_F(ControllerBridgeTest, SwappingDeactivatesTheOldControllerWithoutDeletingIt)
{
    RecordingController first(log, "first");
    RecordingController second(log, "second");
    ASSERT_TRUE(Wnd().SetController(&first));
    log.clear();
    EXPECT_TRUE(Wnd().SetController(&second));
    // The old controller is deactivated before the new one gets the bridge. Deleting the old one
    // would add "first: deleted" to this list.
    EXPECT_EQ(log, (CallLog{"first: Deactivate", "second: SetBridge", "second: Activate"}));
    EXPECT_EQ(Wnd().GetController(), &second);
    (void)Wnd().SetController(nullptr);
}

// Removing the controller keeps the enabled flag and repaints.
TEST_F(ControllerBridgeTest, InstallingNoControllerDeactivatesTheCurrentOne)
{
    RecordingController controller(log);
    ASSERT_TRUE(Wnd().SetController(&controller));
    log.clear();
    Validate();
    EXPECT_TRUE(Wnd().SetController(nullptr));
    EXPECT_EQ(log, CallLog{"Deactivate"});
    EXPECT_FALSE(Wnd().HasController());
    EXPECT_TRUE(Wnd().IsControllerEnabled());
    EXPECT_TRUE(IsInvalid());
}

// A controller that refuses the window from either step stays installed but
// disabled, and the window is not repainted for it.
TEST_F(ControllerBridgeTest, ARefusingControllerStaysInstalledButDisabled)
{
    struct Case
    {
        const char* name;
        bool fromSetBridge;
        // A throw ends the sequence, so a refusal in SetBridge leaves one entry and Activate is
        // not reached.
        CallLog expected;
    };
    const Case cases[] = {
        {"SetBridge", true, {"SetBridge"}},
        {"Activate", false, {"SetBridge", "Activate"}},
    };
    for (const Case& c : cases)
    {
        RecordingController controller(log);
        (c.fromSetBridge ? controller.throwFromSetBridge : controller.throwFromActivate) =
            RecordingController::Throw::notSupported;
        // Drops whatever the previous round logged, so that each case starts from an empty log.
        log.clear();
        Validate();
        EXPECT_FALSE(Wnd().SetController(&controller)) << c.name;
        EXPECT_EQ(log, c.expected) << c.name;
        EXPECT_EQ(Wnd().GetController(), &controller) << c.name;
        EXPECT_FALSE(Wnd().IsControllerEnabled()) << c.name;
        EXPECT_FALSE(IsInvalid()) << c.name;
        // The controller dies at the end of this round, so the bridge has to let go of it first.
        // If it stayed installed, the next round's log would also begin with its Deactivate.
        Wnd().ReleaseController();
    }
}

// Other failures are the caller's, and the bridge takes controllers again
// afterwards.
TEST_F(ControllerBridgeTest, OtherExceptionsPassToTheCallerAndLeaveTheBridgeUsable)
{
    RecordingController failing(log, "failing");
    failing.throwFromActivate = RecordingController::Throw::invalidArgument;
    bool thrown = false;
    try
    {
        (void)Wnd().SetController(&failing);
    }
    catch (CInvalidArgException* e)
    {
        thrown = true;
        // The exception arrives as a pointer, and the handler that ends it disposes of it with
        // Delete().
        e->Delete();
    }
    EXPECT_TRUE(thrown);

    RecordingController next(log, "next");
    log.clear();
    EXPECT_TRUE(Wnd().SetController(&next));
    // The failing controller was still installed after its Activate threw, which is why the next
    // install deactivates it first.
    EXPECT_EQ(log, (CallLog{"failing: Deactivate", "next: SetBridge", "next: Activate"}));
    EXPECT_EQ(Wnd().GetController(), &next);
    (void)Wnd().SetController(nullptr);
}

// A controller that installs another while it is activated changes nothing:
// the nested call answers the current state.
TEST_F(ControllerBridgeTest, ANestedInstallChangesNothing)
{
    RecordingController nested(log, "nested");
    RecordingController outer(log, "outer");
    outer.installOnActivate = &nested;
    EXPECT_TRUE(Wnd().SetController(&outer));
    // The "false" is the inner call's answer while outer is still inside Activate. No "nested:"
    // entry appears, so nested got neither the bridge nor an activation, and the outer call still
    // succeeds.
    EXPECT_EQ(
        log, (CallLog{"outer: SetBridge", "outer: Activate", "outer: nested SetController false"}));
    EXPECT_EQ(Wnd().GetController(), &outer);
    (void)Wnd().SetController(nullptr);
}

TEST_F(ControllerBridgeTest, CancellingAbortsTheCurrentControllersGesture)
{
    // With no controller installed, this call has to return without doing anything.
    Wnd().CancelControllerAction();
    RecordingController controller(log);
    ASSERT_TRUE(Wnd().SetController(&controller));
    log.clear();
    Wnd().CancelControllerAction();
    EXPECT_EQ(log, CallLog{"Cancel"});
    EXPECT_EQ(Wnd().GetController(), &controller);
    (void)Wnd().SetController(nullptr);
}

TEST_F(ControllerBridgeTest, ReleasingDeactivatesAndForgetsTheController)
{
    RecordingController controller(log);
    ASSERT_TRUE(Wnd().SetController(&controller));
    log.clear();
    EXPECT_TRUE(Wnd().ReleaseController());
    EXPECT_EQ(log, CallLog{"Deactivate"});
    EXPECT_FALSE(Wnd().HasController());
    // A second release finds nothing to deactivate and still answers true. The log is not cleared
    // in between, so the single entry below shows that no further call was made.
    EXPECT_TRUE(Wnd().ReleaseController());
    EXPECT_EQ(log, CallLog{"Deactivate"});
}

// Children are deactivated and deleted before their parents; a parent no
// longer finds its deleted child.
TEST_F(ControllerBridgeTest, DeletingTheCurrentControllerDeletesItsChainInnermostFirst)
{
    // These three are on the heap because DeleteCurrentController() deletes them. The test must
    // not touch the pointers after that call.
    auto* grandchild = new RecordingController(log, "grandchild");
    auto* child = new RecordingController(log, "child");
    auto* parent = new RecordingController(log, "parent");
    child->SetChild(grandchild);
    parent->SetChild(child);
    ASSERT_TRUE(Wnd().SetController(parent));
    log.clear();

    Wnd().DeleteCurrentController();
    // Each name appears with one Deactivate and one deletion, so no controller is reached again
    // through its parent once it is gone.
    EXPECT_EQ(log, (CallLog{"grandchild: Deactivate", "grandchild: deleted", "child: Deactivate",
                            "child: deleted", "parent: Deactivate", "parent: deleted"}));
    EXPECT_FALSE(Wnd().HasController());
    // The bridge has forgotten the parent, so this call does nothing. Had it kept the pointer, the
    // chain would be deleted twice.
    Wnd().DeleteCurrentController();
}

TEST_F(ControllerBridgeTest, DisablingReleasesTheWindowsMouseCapture)
{
    RecordingController controller(log);
    ASSERT_TRUE(Wnd().SetController(&controller));
    ::SetCapture(Handle());
    // Enabling a controller that is already enabled leaves the capture alone; only the disabling
    // below gives it up.
    Wnd().EnableController(true);
    EXPECT_EQ(::GetCapture(), Handle());
    Wnd().EnableController(false);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_FALSE(Wnd().IsControllerEnabled());
    Wnd().EnableController(true);
    (void)Wnd().SetController(nullptr);
}

// The window's class shows the no-entry cursor while its controller is
// disabled, from the first move on; enabling or releasing brings the arrow
// back.
TEST_F(ControllerBridgeTest, TheCursorShowsADisabledController)
{
    // Cursors loaded with a null instance are shared system cursors, so their handles can be
    // compared directly and need no cleanup.
    const HCURSOR arrow = ::LoadCursor(nullptr, IDC_ARROW);
    const HCURSOR no = ::LoadCursor(nullptr, IDC_NO);
    RecordingController controller(log);
    controller.throwFromActivate = RecordingController::Throw::notSupported;
    ASSERT_FALSE(Wnd().SetController(&controller));

    ::SendMessageA(Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    // SendMessage returns after the window has handled the move, so both the class cursor and the
    // current cursor can be checked at once.
    EXPECT_EQ(ClassCursor(), no);
    EXPECT_EQ(::GetCursor(), no);

    // No mouse move is sent from here on, so the cursor has to change within the enable, disable
    // and release calls themselves.
    Wnd().EnableController(true);
    EXPECT_EQ(ClassCursor(), arrow);
    EXPECT_EQ(::GetCursor(), arrow);

    Wnd().EnableController(false);
    EXPECT_EQ(ClassCursor(), no);
    // The controller is released while disabled, and the arrow has to return even though nothing
    // enabled it again.
    Wnd().ReleaseController();
    EXPECT_EQ(ClassCursor(), arrow);
}
} // namespace
