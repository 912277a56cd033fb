#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The product's wordmark, parsed once per process from the SVG document built into the plug-in
    (twelve black letter outlines, view box 187 x 25) and shared by the bars that show it. It is
    never changed after it is made: drawings work on recoloured copies.

    Message thread. The first call makes it (a static guard keeps that to one run even when two
    threads race); it is released at library unload. Empty when the document does not parse to a
    composite drawable. */
const std::shared_ptr<juce::DrawableComposite>& getProductLogoDrawable();

/** Draws the wordmark in the given colour, fitted into area, centred with its proportions kept (an
    empty area leaves it at its own coordinates). Does nothing while the shared drawable is empty.
    Message thread. */
void drawProductLogo (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);
