/*
 * Checks the life of a toolkit form from loading through showing, hiding and unloading to its
 * destruction, and where a window opens beside another. The forms under test count their handler
 * calls and belong to the fixture's registry, which keeps the number of loaded forms and reports
 * when none is left. That report and the deletion of windows may wait for the event loop, so tests
 * process the pending events before they check either.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <functional>

#include "telvaro/toolkit/Form.h"
#include "telvaro/toolkit/Window.h"

namespace telvaro::toolkit {
namespace {

// A form with one text box that counts its handlers; its unload handler can
// be given extra work (such as unloading other forms).
class CountingForm : public Form {
  public:
    using Form::Form;
    int loads = 0;
    int unloads = 0;
    // Runs after the count has gone up, so an unload handler entered a second time would show in
    // the count even if this work never finished. May be left empty.
    std::function<void()> onUnload;

  protected:
    std::unique_ptr<QWidget> CreateWindow() override {
        auto window = std::make_unique<QWidget>();
        window->resize(200, 100);
        auto* entry = new QLineEdit(window.get());
        entry->setObjectName("Text1");
        return window;
    }
    void OnLoad() override { ++loads; }
    void OnUnload() override {
        ++unloads;
        if (onUnload) {
            onUnload();
        }
    }
};

// Deferred deletions need the second call: outside a running event loop processEvents leaves them
// pending.
void ProcessDeferredEvents() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class UiToolkitForm : public ::testing::Test {
  protected:
    // Belongs to the fixture, so it outlives the forms, which are locals of the test bodies and
    // refer to it.
    FormRegistry forms;
    int allUnloadedRuns = 0;

    void SetUp() override {
        ASSERT_EQ(forms.LoadedCount(), 0);
        forms.SetAllUnloadedCallback([this] { ++allUnloadedRuns; });
    }
    // Pending reports are delivered while the counter still exists. The callback is then removed,
    // because it holds a pointer to this fixture.
    void TearDown() override {
        ProcessDeferredEvents();
        forms.SetAllUnloadedCallback({});
    }
};

TEST(UiToolkitWindow, AWindowOpensBesideAnotherWhereTheScreenHasRoom) {
    const QRect screen(0, 0, 3840, 2160);
    struct Case {
        QRect beside;
        QPoint at;
    };
    // The gap is 8 pixels: 100 + 800 + 8 = 908. In the second case the right side would end at
    // 3708 + 760 = 4468, past 3840, so the left is taken: 2900 - 8 - 760 = 2132. With room on
    // neither side the window stops 32 short of the right end: 3840 - 760 - 32 = 3048. In the last
    // case 1900 + 580 passes the bottom, so the top moves up to 2160 - 580 = 1580.
    const Case cases[] = {
        {{100, 100, 800, 600}, {908, 100}},    // right of it
        {{2900, 100, 800, 600}, {2132, 100}},  // no room on the right: left of it
        {{0, 0, 3840, 2160}, {3048, 0}},       // maximized: over its right end
        {{-50, 1900, 400, 300}, {358, 1580}},  // kept on the screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceBeside(c.beside, QSize(760, 580), screen), c.at) << c.beside.x();
}

TEST_F(UiToolkitForm, LoadingALoadedFormDoesNothing) {
    CountingForm form{forms};
    form.Load();
    QWidget* first = form.Window();
    form.Load();
    form.Show();
    EXPECT_EQ(form.loads, 1);
    EXPECT_EQ(form.Window(), first);
    EXPECT_EQ(forms.LoadedCount(), 1);
    form.Unload();
}

TEST_F(UiToolkitForm, ShowLoadsFirstAndHideKeepsTheEntries) {
    CountingForm form{forms};
    form.Show();
    ASSERT_TRUE(form.IsLoaded());
    EXPECT_EQ(form.loads, 1);
    EXPECT_TRUE(form.Window()->isVisible());

    auto* entry = form.Window()->findChild<QLineEdit*>("Text1");
    QTest::keyClicks(entry, "72.5");
    form.Hide();
    EXPECT_FALSE(form.Window()->isVisible());
    EXPECT_TRUE(form.IsLoaded());
    form.Show();
    EXPECT_EQ(form.Window()->findChild<QLineEdit*>("Text1")->text(), "72.5");
    EXPECT_EQ(form.loads, 1);
    form.Unload();
}

TEST_F(UiToolkitForm, UnloadRunsTheHandlerThenDestroysTheWindow) {
    CountingForm form{forms};
    form.Show();
    // Becomes null when the widget itself is destroyed, which tells real destruction from a form
    // that has merely let go of its window.
    QPointer<QWidget> window = form.Window();
    bool windowAliveDuringHandler = false;
    // The window must still be there while the handler runs, so that a handler can read the
    // entries.
    form.onUnload = [&] { windowAliveDuringHandler = form.Window() != nullptr; };

    form.Unload();
    EXPECT_EQ(form.unloads, 1);
    EXPECT_TRUE(windowAliveDuringHandler);
    EXPECT_FALSE(form.IsLoaded());
    EXPECT_EQ(form.Window(), nullptr);
    ProcessDeferredEvents();
    EXPECT_TRUE(window.isNull());

    form.Unload();  // not loaded: nothing
    EXPECT_EQ(form.unloads, 1);

    form.Load();  // a new loading runs the load handler again, on new contents
    EXPECT_EQ(form.loads, 2);
    EXPECT_TRUE(form.Window()->findChild<QLineEdit*>("Text1")->text().isEmpty());
    form.Unload();
}

TEST_F(UiToolkitForm, TheCloseBoxUnloadsTheForm) {
    CountingForm form{forms};
    form.Show();
    QPointer<QWidget> window = form.Window();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(form.unloads, 1);
    EXPECT_FALSE(form.IsLoaded());
    ProcessDeferredEvents();
    EXPECT_TRUE(window.isNull());
}

TEST_F(UiToolkitForm, AnUnloadStartedFromItsOwnHandlerIsNotRepeated) {
    CountingForm first{forms};
    CountingForm second{forms};
    first.Show();
    second.Show();
    // Each handler unloads both, as the wizard's screens do.
    first.onUnload = [&] {
        first.Unload();
        second.Unload();
    };
    second.onUnload = [&] {
        first.Unload();
        second.Unload();
    };
    // Closing second runs its handler, which unloads first; first's handler then asks for both
    // again. Both are already unloading, so those requests must do nothing, or the two handlers
    // would call each other without end. Each count therefore stops at 1.
    second.Window()->close();
    EXPECT_EQ(first.unloads, 1);
    EXPECT_EQ(second.unloads, 1);
    EXPECT_EQ(forms.LoadedCount(), 0);
}

TEST_F(UiToolkitForm, AllUnloadedRunsOnceTheEventHasReturned) {
    CountingForm form{forms};
    form.Show();
    form.Unload();
    EXPECT_EQ(allUnloadedRuns, 0);  // not inside the handler that unloaded
    ProcessDeferredEvents();
    EXPECT_EQ(allUnloadedRuns, 1);
}

TEST_F(UiToolkitForm, AllUnloadedDoesNotRunWhenTheHandlerLoadsTheNextForm) {
    CountingForm welcome{forms};
    CountingForm next{forms};
    welcome.Show();
    welcome.Unload();
    // By the time the posted events are processed one form is loaded again, so the report must not
    // come.
    next.Show();  // same handler: unload one screen, show the next
    ProcessDeferredEvents();
    EXPECT_EQ(allUnloadedRuns, 0);
    EXPECT_EQ(forms.LoadedCount(), 1);

    next.Window()->close();
    ProcessDeferredEvents();
    EXPECT_EQ(allUnloadedRuns, 1);
}

TEST_F(UiToolkitForm, DestroyingALoadedFormDestroysItsWindow) {
    QPointer<QWidget> window;
    {
        CountingForm form{forms};
        form.Show();
        window = form.Window();
    }
    // Checked before any events are processed: destroying the form has to delete its window at
    // once, not leave it to the event loop.
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(forms.LoadedCount(), 0);
    ProcessDeferredEvents();
    EXPECT_EQ(allUnloadedRuns, 0);  // going away is not unloading
}

}  // namespace
}  // namespace telvaro::toolkit
