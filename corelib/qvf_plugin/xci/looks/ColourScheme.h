#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qvf
{
/*  The framework's colour scheme: process-wide colours that widgets read when they paint.
    They hold the framework's values from library load on. Product code may assign its own before
    an editor opens; a look-and-feel copies them into its colour table only when its
    setColourScheme() runs. Message thread only: the values are plain, unsynchronised variables. */

extern juce::Colour schemeTextBright;     // alert and text-editor text, hovered labels
extern juce::Colour schemeText;           // label text, slider text boxes, button faces
extern juce::Colour schemeBackground;     // panels, compact slider
extern juce::Colour schemeYellow;         // accent of the button widget
extern juce::Colour schemeAccent;         // file-drag hover and other accents
extern juce::Colour schemeBackgroundDark; // text-button "off" text
extern juce::Colour schemeDeepRed;        // scopes
extern juce::Colour schemeGold;           // scopes and level meters

/** Assigns the framework's values to the eight scheme colours, in the order declared above.
    Runs once by itself at library load, before any look-and-feel exists. */
void initQvfColourScheme();
} // namespace qvf
