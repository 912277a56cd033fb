#include "panowrangler/plugin/PanowranglerAudioProcessorEditor.h"

#include "panowrangler/plugin/PanowranglerAudioProcessor.h"

#include "qvf_plugin/xci/looks/LookAndFeelQV.h"

PanowranglerAudioProcessorEditor::PanowranglerAudioProcessorEditor (PanowranglerAudioProcessor& p)
    : qvf::VeltranePluginEditor (p, &constrainer)
{
    // Held while the tree is built, so widgets made now see the current scheme colours.
    juce::SharedResourcePointer<qvf::LookAndFeelQV> sharedLook;
    sharedLook->setColourScheme();

    constrainer.setFixedAspectRatio ((double) ((float) designWidth / (float) designHeight));
    constrainer.setMinimumWidth (minimumWidth);
    constrainer.setMinimumHeight (minimumHeight);
    constrainer.setMaximumWidth (maximumWidth);
    constrainer.setMaximumHeight (maximumHeight);

    // The host asks the editor's constrainer whether and how far it may resize the window; set
    // once the limits are in, since the host reads them at once.
    setConstrainer (&constrainer);

    restoreWindowSize (designWidth, designHeight);
    initaliseStageTwo();
}

PanowranglerAudioProcessorEditor::~PanowranglerAudioProcessorEditor()
{
    // The constrainer goes before the editor base and its window.
    setConstrainer (nullptr);
}

void PanowranglerAudioProcessorEditor::resized()
{
    qvf::VeltranePluginEditor::resized();
    saveWindowSize (getVeltraneProcessor().store, getWidth(), getHeight());

    auto& content = getHoldingComponent();
    content.setSize (designWidth, designHeight);
    content.setTransform (juce::AffineTransform::scale ((float) getWidth() / (float) designWidth));
}
