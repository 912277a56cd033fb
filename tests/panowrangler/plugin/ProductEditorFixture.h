#pragma once

#include "panowrangler/plugin/PanowranglerAudioProcessorEditor.h"
#include "panowrangler/plugin/ProductEditorHome.h"

#include "panowrangler/plugin/PanowranglerAudioProcessor.h"

#include <gtest/gtest.h>

namespace qvf::test
{
/** A prepared product processor in a home where nothing covers its editor, and the editor once
    opened; the editor goes before the processor. Message thread. */
class ProductEditorFixture : public ::testing::Test
{
protected:
    ProductEditorFixture()
    {
        processor = std::make_unique<PanowranglerAudioProcessor>();
        processor->prepareToPlay (48000.0, 512);
    }

    ~ProductEditorFixture() override
    {
        editor.reset();
        processor->releaseResources();
        processor.reset();
    }

    PanowranglerAudioProcessorEditor& open()
    {
        editor.reset (dynamic_cast<PanowranglerAudioProcessorEditor*> (processor->createEditor()));
        return *editor;
    }

    ProductEditorHome home;
    std::unique_ptr<PanowranglerAudioProcessor> processor;
    std::unique_ptr<PanowranglerAudioProcessorEditor> editor;
};
} // namespace qvf::test
