// The system's keyboard focus that a passing window of the process (a pop-up menu's, a drag's
// image) took from the editor's window comes back to the component that held the keys.
#include "qvf_plugin/xci/focus/PassingWindowFocusReturn.h"

#include "support/MessageLoop.h"
#include "support/OtherClientWindow.h"
#include "support/PopupMenuAccess.h"
#include "support/ScreenPointer.h"
#include "support/WindowNotices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>

namespace
{
using qvf::test::pumpUntil;

/** Counts the keys a component hears, which it lets pass. */
struct KeyCounter : public juce::KeyListener
{
    bool keyPressed (const juce::KeyPress&, juce::Component*) override
    {
        ++presses;
        return false;
    }

    int presses = 0;
};

/** A window on the desktop with a list and a tree that take the keys, and the return over it. */
struct EditorLikeWindow
{
    EditorLikeWindow()
    {
        window.setSize (200, 100);
        window.setWantsKeyboardFocus (true);

        for (auto* c : { &list, &tree })
        {
            c->setWantsKeyboardFocus (true);
            window.addAndMakeVisible (*c);
        }

        list.setBounds (0, 0, 100, 100);
        tree.setBounds (100, 0, 100, 100);
        window.setTopLeftPosition (40, 40);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    /** Closes the menus a case left open, which would otherwise hold the next case's windows. */
    ~EditorLikeWindow()
    {
        qvf::test::PopupMenuAccess::dismissAll();
        window.removeFromDesktop();
    }

    /** Gives the list the keys once the window holds the system's focus, and waits until the
        window has handled the server's notice of that gain (a window that never heard of it would
        not hear of its loss either) and JUCE has told its listeners; false if that never
        happens. */
    bool focusList() { return focus (list); }

    /** The same for a component of another window of the process. */
    static bool focus (juce::Component& component)
    {
        KeyCounter keys;

        // The window, told of its gain late, gives the keys to the component it last knew of,
        // or takes them itself: the component takes them once the window has heard of it.
        auto& window = *component.getTopLevelComponent();
        window.addKeyListener (&keys);
        const bool heard = pumpUntil ([&]
                                      {
            component.grabKeyboardFocus();
            return component.getPeer()->isFocused(); })
                           && qvf::test::sendKeyTap (*window.getPeer())
                           && pumpUntil ([&]
                                         { return keys.presses > 0; });
        window.removeKeyListener (&keys);
        component.grabKeyboardFocus();
        return heard && component.hasKeyboardFocus (false) && settle();
    }

    /** Waits until the condition holds once JUCE has read what the X server told the process
        so far. JUCE reads the server's notices (a window's focus gained or lost) only when new
        data comes on its connection, and one that came along with a reply (whether a window holds
        the focus, which the condition may ask) waits for the next data (support/WindowNotices.h).
        A key tapped in the window brings new data; once it is heard (by the window its target
        lies in, as JUCE picks it: the component holding the keys, in whatever window, or the
        menu that takes them while it shows), every notice before it was handled. */
    bool pumpUntilTold (const std::function<bool()>& condition)
    {
        return pumpUntil ([&]
                          {
            KeyCounter keys;
            auto* target = juce::Component::getCurrentlyFocusedComponent();
            target = target != nullptr ? target : &window;

            if (auto* modal = juce::Component::getCurrentlyModalComponent(); modal != nullptr && target->isCurrentlyBlockedByAnotherModalComponent())
                target = modal;

            const juce::Component::SafePointer<juce::Component> hearer (target->getTopLevelComponent());
            hearer->addKeyListener (&keys);
            const bool heard = qvf::test::sendKeyTap (*window.getPeer()) && pumpUntil ([&]
                                                                                       { return keys.presses > 0; },
                                                                                       1000);

            if (hearer != nullptr)
                hearer->removeKeyListener (&keys);

            return heard && condition(); });
    }

    /** Lets JUCE tell its focus listeners of every change made so far. */
    static bool settle()
    {
        bool told = false;
        juce::MessageManager::callAsync ([&told]
                                         { told = true; });
        return pumpUntil ([&]
                          { return told; });
    }

    juce::Component window, list, tree;
    qvf::PassingWindowFocusReturn focusReturn { window };
};

/** A temporary window of the process over the editor's that takes the keys, as a drag's image
    does so that Escape can cancel the drag. */
std::unique_ptr<juce::Component> makeDragImageWindow()
{
    auto passing = std::make_unique<juce::Component>();
    passing->setWantsKeyboardFocus (true);
    passing->setBounds (60, 60, 80, 40);
    passing->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    passing->setVisible (true);
    return passing;
}

/** The pointer's place in a passing window: on a menu's first row. */
constexpr juce::Point<int> pointerInWindow { 10, 10 };

/** The server's pointer moved into the window, as a person moves it. */
bool moveIn (juce::Component& passing)
{
    return qvf::test::moveServerPointerTo (passing.getScreenPosition() + pointerInWindow);
}

/** A mouse event at a point of the window (the pointer's place in it, unless told), as JUCE's
    peer hands on one the X server delivered: with the left button held, a press; with none, a
    move, or the release after a press. */
void handMouseEvent (juce::Component& passing, juce::ModifierKeys mods, juce::Point<int> point = pointerInWindow)
{
    passing.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, point.toFloat(), mods,
                                         juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                         juce::Time::currentTimeMillis());
}

/** A press in the window, as JUCE's peer takes it from the X server: it brings the window to the
    front and asks for the focus first. The notice of the focus waits until JUCE next reads its
    connection. */
void pressDownIn (juce::Component& passing)
{
    passing.getPeer()->toFront (true);
    handMouseEvent (passing, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
}

/** A press and a release in the window where the pointer is moved. */
void pressIn (juce::Component& passing)
{
    moveIn (passing);
    pressDownIn (passing);
    handMouseEvent (passing, {});
}

/** The windows of the pop-up menus showing. */
juce::Array<juce::Component*> menuWindows()
{
    juce::Array<juce::Component*> found;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window->isVisible() && window->getName() == "menu")
            found.add (window);

    return found;
}

/** The menu window showing that none of the known ones is; null when there is none. */
juce::Component* newMenuWindow (std::initializer_list<juce::Component*> known)
{
    for (auto* window : menuWindows())
        if (std::find (known.begin(), known.end(), window) == known.end())
            return window;

    return nullptr;
}

/** Waits until a menu window other than the known ones shows and returns it; null when none
    does. */
juce::Component* waitForNewMenuWindow (std::initializer_list<juce::Component*> known)
{
    juce::Component* found = nullptr;
    pumpUntil ([&]
               { return (found = newMenuWindow (known)) != nullptr; });
    return found;
}

/** Shows a real pop-up menu by the component, as a widget opens one, and returns its window,
    which takes no keys of JUCE's, as the widget's own window keeps them; null when it never
    shows. Its first row opens the given number of folders, one inside the other, the last
    holding a row; with none, it is a row. No row a press would choose. */
juce::Component* showMenu (juce::Component& by, int folders)
{
    juce::PopupMenu menu;
    menu.addItem (1, "Row", false);

    for (int folder = 0; folder < folders; ++folder)
    {
        juce::PopupMenu outer;
        outer.addSubMenu ("Folder", menu);
        menu = outer;
    }

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&by));
    return waitForNewMenuWindow ({});
}

// However a passing window took the system's focus and however it goes, the editor's window
// holds the system's focus after it, and the list that held the keys before holds them again:
// a menu pressed, which JUCE focuses without giving any of its rows the keys, and closed; a menu
// pressed while its sub-menu shows, to which JUCE hands the focus, which is deleted as the menu
// closes; the same from a click whose release opened the sub-menu, and from a press on the menu
// while the sub-menu's own sub-menu shows after a press on the sub-menu; a drag's image, which
// takes the keys, hidden at the drop or deleted.
TEST (PassingWindowFocusReturnOnDesktop, theFocusComesBackToTheComponentThatHeldTheKeysAsThePassingWindowGoes)
{
    /** Makes the passing window take the system's focus; the window that then holds it, or null
        when it cannot be made. */
    using Take = std::function<juce::Component*(EditorLikeWindow&, std::unique_ptr<juce::Component>&)>;
    using Go = std::function<void (std::unique_ptr<juce::Component>&)>;

    const Take menuPressed = [] (EditorLikeWindow& editor, auto&)
    {
        auto* menu = showMenu (editor.list, 0);

        if (menu != nullptr)
            pressIn (*menu);

        return menu;
    };
    const Take menuPressedUnderItsSubMenu = [] (EditorLikeWindow& editor, auto&) -> juce::Component*
    {
        auto* menu = showMenu (editor.list, 1);

        // The pointer rests on the folder's row until its sub-menu opens, as a person's does.
        auto* subMenu = menu != nullptr && moveIn (*menu) ? waitForNewMenuWindow ({ menu }) : nullptr;

        if (subMenu != nullptr)
            pressIn (*menu);

        return subMenu;
    };
    // A click on a folder's row whose press and release JUCE reads from the server together, the
    // press just before the row has been pointed at for the tenth of a second after which a menu
    // opens the row's sub-menu, the release just after: the release opens it, and the menu's focus
    // gain from the press, handled after both, JUCE hands on to that sub-menu, which showed at no
    // press. Both are handed to the menu before JUCE next reads the server's notices, the release
    // once the menu's clock has passed its tenth of a second.
    const Take menuClickedAsItsSubMenuOpens = [] (EditorLikeWindow& editor, auto&) -> juce::Component*
    {
        constexpr juce::uint32 subMenuOpensAfterMs = 100;
        constexpr int attempts = 10;

        for (int attempt = 0; attempt < attempts; ++attempt)
        {
            // The pointer comes to the row only once the menu shows, or the menu would have lit the
            // row on its own clock already.
            if (! qvf::test::moveServerPointerTo ({ 0, 0 }))
                return nullptr;

            auto* menu = showMenu (editor.list, 1);

            if (menu == nullptr || ! moveIn (*menu))
                return nullptr;

            // JUCE tells of a move only to a place other than the pointer's last one, which an
            // earlier menu in the same place may have left there: the pointer comes from beside it.
            handMouseEvent (*menu, {}, pointerInWindow + juce::Point<int> (1, 0));
            handMouseEvent (*menu, {});
            const auto pointedAt = juce::Time::getMillisecondCounter();
            pressDownIn (*menu);

            if (newMenuWindow ({ menu }) == nullptr)
            {
                while (juce::Time::getMillisecondCounter() <= pointedAt + subMenuOpensAfterMs)
                    juce::Thread::sleep (1);

                handMouseEvent (*menu, {});
                return newMenuWindow ({ menu });
            }

            // The machine took the tenth of a second between the move and the press.
            std::printf ("The sub-menu opened at the press, not at the release: clicking again.\n");
            qvf::test::PopupMenuAccess::dismissAll();

            if (! editor.focusList())
                return nullptr;
        }

        return nullptr;
    };
    // The sub-menu pressed, so that it holds the system's focus, rests pointed at on its own
    // folder until that one's sub-menu opens; a press on the first menu then gives its window the
    // focus, which JUCE hands on to the last sub-menu. No component lost the keys since it showed.
    const Take menuPressedUnderItsSubMenusSubMenu = [] (EditorLikeWindow& editor, auto&) -> juce::Component*
    {
        auto* menu = showMenu (editor.list, 2);
        auto* subMenu = menu != nullptr && moveIn (*menu) ? waitForNewMenuWindow ({ menu }) : nullptr;

        if (subMenu == nullptr)
            return nullptr;

        pressIn (*subMenu);

        if (! editor.pumpUntilTold ([&]
                                    { return subMenu->getPeer()->isFocused() && ! editor.list.hasKeyboardFocus (false); }))
            return nullptr;

        auto* lastSubMenu = waitForNewMenuWindow ({ menu, subMenu });

        if (lastSubMenu != nullptr)
            pressIn (*menu);

        return lastSubMenu;
    };
    const Take dragImageTookTheKeys = [] (EditorLikeWindow&, auto& passing)
    {
        passing = makeDragImageWindow();

        if (! pumpUntil ([&]
                         { return passing->isShowing(); }))
            return (juce::Component*) nullptr;

        passing->grabKeyboardFocus();
        return passing.get();
    };
    const Go menusClosed = [] (auto&)
    { juce::PopupMenu::dismissAllActiveMenus(); };
    const Go hidden = [] (auto& passing)
    { passing->setVisible (false); };
    const Go deleted = [] (auto& passing)
    { passing.reset(); };

    const struct
    {
        const char* what;
        Take takeFocus;
        Go go;
    } rows[] = {
        { "a menu pressed, then closed", menuPressed, menusClosed },
        { "a menu pressed while its sub-menu shows, then closed", menuPressedUnderItsSubMenu, menusClosed },
        { "a menu clicked on a folder as the folder's sub-menu opens, then closed", menuClickedAsItsSubMenuOpens, menusClosed },
        { "a menu pressed while its sub-menu's sub-menu shows, then closed", menuPressedUnderItsSubMenusSubMenu, menusClosed },
        { "a drag image, hidden at the drop", dragImageTookTheKeys, hidden },
        { "a drag image, deleted", dragImageTookTheKeys, deleted },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        EditorLikeWindow editor;
        ASSERT_TRUE (editor.focusList()) << "the window never took the keyboard";

        std::unique_ptr<juce::Component> passing;
        const juce::Component::SafePointer<juce::Component> holder (row.takeFocus (editor, passing));
        ASSERT_NE (holder, nullptr) << "the passing window never showed";
        ASSERT_TRUE (editor.pumpUntilTold ([&]
                                           { return holder != nullptr && holder->getPeer()->isFocused() && ! editor.list.hasKeyboardFocus (false); }))
            << "the passing window never took the system's focus from the list";
        ASSERT_TRUE (EditorLikeWindow::settle());

        row.go (passing);
        EXPECT_TRUE (editor.window.getPeer()->isFocused()) << "the focus fell out of the process's windows";

        // The window hears of its gain only now, and keeps the keys where they came back.
        ASSERT_TRUE (editor.pumpUntilTold ([]
                                           { return true; }));
        EXPECT_TRUE (editor.list.hasKeyboardFocus (false)) << "the list does not hold the keys again";
        passing.reset();
    }
}

// A passing window that goes without the system's focus (a tooltip, a menu closed from the
// keyboard) moves no focus: the tree given the keys in between keeps them.
TEST (PassingWindowFocusReturnOnDesktop, aPassingWindowGoingWithoutTheFocusMovesNone)
{
    EditorLikeWindow editor;
    ASSERT_TRUE (editor.focusList());

    auto passing = makeDragImageWindow();
    ASSERT_TRUE (pumpUntil ([&]
                            { return passing->isShowing(); }));
    editor.tree.grabKeyboardFocus();
    ASSERT_TRUE (EditorLikeWindow::settle());
    passing->setVisible (false);
    ASSERT_TRUE (EditorLikeWindow::settle());
    EXPECT_TRUE (editor.tree.hasKeyboardFocus (false));
}

// Another application taking the system's focus from a menu the editor pressed open closes the
// menu (JUCE closes its menus once no window of the process holds the focus): the menu goes
// without the focus, and the other application keeps it.
TEST (PassingWindowFocusReturnOnDesktop, aMenuClosedAsAnotherApplicationTakesTheFocusLeavesItThere)
{
    EditorLikeWindow editor;
    qvf::test::OtherClientWindow otherApplication ({ 300, 40, 60, 60 });
    ASSERT_TRUE (editor.focusList());

    auto* menu = showMenu (editor.list, 0);
    ASSERT_NE (menu, nullptr);
    pressIn (*menu);
    ASSERT_TRUE (editor.pumpUntilTold ([&]
                                       { return menu->getPeer()->isFocused() && ! editor.list.hasKeyboardFocus (false); }))
        << "the menu never took the system's focus from the list";
    ASSERT_TRUE (EditorLikeWindow::settle());

    ASSERT_TRUE (otherApplication.takeFocus());
    ASSERT_TRUE (editor.pumpUntilTold ([]
                                       { return menuWindows().isEmpty(); }))
        << "the menu stays open without the focus";
    ASSERT_TRUE (EditorLikeWindow::settle());

    EXPECT_TRUE (otherApplication.holdsFocus()) << "the editor took the focus from the other application";
    EXPECT_FALSE (editor.window.getPeer()->isFocused());
    EXPECT_FALSE (editor.list.hasKeyboardFocus (false));
}

// When the keys were last in another window of the process (the designer's "Properties", a
// window the window manager gives the focus back to as to its own), a menu of that window that
// goes with the system's focus leaves it to the window manager: neither the editor's window nor
// the other one takes it.
TEST (PassingWindowFocusReturnOnDesktop, aMenuGoingWhileTheKeysWereInAnotherWindowLeavesTheFocusToTheWindowManager)
{
    EditorLikeWindow editor;
    ASSERT_TRUE (editor.focusList());

    juce::Component properties, field;
    field.setWantsKeyboardFocus (true);
    properties.addAndMakeVisible (field);
    properties.setBounds (300, 40, 100, 100);
    field.setBounds (properties.getLocalBounds());
    properties.addToDesktop (0);
    properties.setVisible (true);
    ASSERT_TRUE (EditorLikeWindow::focus (field)) << "the other window never took the keyboard";

    auto* menu = showMenu (field, 0);
    ASSERT_NE (menu, nullptr);
    pressIn (*menu);
    ASSERT_TRUE (editor.pumpUntilTold ([&]
                                       { return menu->getPeer()->isFocused() && ! field.hasKeyboardFocus (false); }))
        << "the menu never took the system's focus from the other window";
    ASSERT_TRUE (EditorLikeWindow::settle());

    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (EditorLikeWindow::settle());

    EXPECT_FALSE (editor.window.getPeer()->isFocused()) << "the editor took the keys of another window";
    EXPECT_FALSE (editor.list.hasKeyboardFocus (false));
    EXPECT_FALSE (properties.getPeer()->isFocused()) << "the editor's return gave the focus to a window not its own";
    properties.removeFromDesktop();
}
} // namespace
