#pragma once

#include "panowrangler/plugin/PanowranglerAudioProcessor.h"

#include "qvf_plugin/interthread/MessageRouterProxy.h"
#include "qvf_plugin/xci/builder/ObjConfig.h"
#include "qvf_plugin/xci/streams/AudioStreamListenerManager.h"

namespace qvf::test
{
/** The context a product editor gives every widget it builds, for a processor that outlives it:
    its store, router, configuration targets and audio streams. Message thread. */
struct ProductWidgetContext
{
    explicit ProductWidgetContext (PanowranglerAudioProcessor& processor)
        : proxy (processor.router),
          streams (&processor.audioStreams)
    {
        config.label = "ObjConfig";
        config.routerProxy = &proxy;
        config.store = &processor.store;
        config.processor = &processor;
        config.configurationTargets = &processor.configurationTargets;
        config.streamListenerManager = &streams;
    }

    MessageRouterProxy proxy;
    AudioStreamListenerManager streams;
    ObjConfig config;
};
} // namespace qvf::test
