#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace qvf::test
{
/** A window of another X client, made through a connection of its own, as another application's
    window on the same screen: mapped where it is placed, and given the system's keyboard focus
    when asked, as that application does on its user's click. Message thread. */
class OtherClientWindow
{
public:
    /** Maps the window over the area of the screen; nothing shows when no display can be opened. */
    explicit OtherClientWindow (juce::Rectangle<int> area);
    ~OtherClientWindow();

    /** Gives the window the system's keyboard focus, once the server shows it; false when no
        display could be opened. */
    bool takeFocus();

    /** Whether the window holds the system's keyboard focus. */
    bool holdsFocus() const;

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
} // namespace qvf::test
