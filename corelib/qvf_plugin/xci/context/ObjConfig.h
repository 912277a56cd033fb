#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace qvf
{
class AudioStreamListenerManager;
class ConfigurationTargetList;
class MessageRouterProxy;
class ProcessorAccess;
class Store;

/** The construction context of a widget: what a widget factory is given to build one widget of
    the definition tree. A plain record copied member by member; none of the pointers is owned.

    The editor fills one for the whole instance (label "ObjConfig", no element, empty path); the
    builder copies it per widget and sets element and path. Every widget keeps its own copy for
    its lifetime. A pointer may be null where a test builds widgets without an editor. */
struct ObjConfig
{
    /** Text label of the context; passed on unchanged. */
    juce::String label;
    /** The editor's handle on the instance's router: widgets subscribe and send through it. */
    MessageRouterProxy* routerProxy = nullptr;
    /** The widget's element, an "object" node of the definition tree. */
    juce::ValueTree element;
    /** The instance's state store. */
    Store* store = nullptr;
    /** The "name"s of the element's enclosing elements and its own, outermost first, joined by "/". */
    juce::String path;
    /** The processor, for host parameters and gesture state. */
    ProcessorAccess* processor = nullptr;
    /** The processor's configuration targets; widgets find one by instance tag ("plugin_presets"). */
    ConfigurationTargetList* configurationTargets = nullptr;
    /** The editor's stream listener manager; displays subscribe to streams by name through it. */
    AudioStreamListenerManager* streamListenerManager = nullptr;
};
} // namespace qvf
