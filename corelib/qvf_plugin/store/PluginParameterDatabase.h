#pragma once

#include "qvf_core/SharedTimer.h"
#include "qvf_plugin/interthread/AutomationStatus.h"
#include "qvf_plugin/interthread/ParameterSmoother.h"
#include "qvf_plugin/store/ParameterRepresentation.h"
#include "qvf_plugin/store/ValueTreeFixation.h"

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace qvf
{
class Store;
class UiDefinition;

/** The host parameters, tied to their values in the store.

    Each parameter has a representation (read from the definitions in the store, or a placeholder
    named "Unused Parameter"), a target in plain units that the engine smooths towards, and the
    plain value the host set last. Store and host are kept in step both ways: a change of a stored
    value is sent to the host at once, inside the change (inside a begin/end gesture unless a
    control is dragging that parameter); a value the host set reaches the target at once and is
    copied into the store by a 50 ms timer, without being echoed back to the host. When the whole
    live state is replaced every parameter is sent to the host, without gestures. A stored value
    that is not a finite number (from a damaged preset or state) is never used: the parameter
    keeps its value, which goes back into the store, so host, controls and sound agree.

    What the host set after a mark (markHostChanges, given when a restore has to wait for the
    message thread) can be told from what it set before, so that a restore the host gave earlier
    never replaces a value it set later. The plug-in's own sends to the host, which JUCE answers
    with the same setter on the sending thread, do not count as the host's.

    The static functions below define parameters and bindings while the store is built, and find
    them again afterwards.

    Owned by the processor base, built after the store and the automation status. Construction,
    the timer and the store callbacks run on the message thread. The host-side functions
    (setFromHost, getNormalisedTarget, getRepresentation, writeHostValuesInto and the marks' functions
    but reapplyHostValuesSetSince) may run on any thread: the targets, host values and marks are
    atomics, and the representations never change after construction.
*/
class PluginParameterDatabase : private SharedTimer
{
public:
    static constexpr int timerIntervalMs = 50;

    /** Reads the definitions and stored values of the parameters 0 to numParameters - 1, sets up
        targets, host values and the smoother, and starts the timer. A parameter without a
        definition is logged and gets the placeholder. The processor must answer setParameter by
        calling setFromHost. */
    PluginParameterDatabase (AutomationStatus& automationStatus,
                             Store& store,
                             juce::AudioProcessor& processor,
                             int numParameters);

    ~PluginParameterDatabase() override;

    //==============================================================================
    /** Any thread (the host's parameter setter): de-normalises the value (no clamp) and makes it
        the parameter's target and host value. Indices outside 0..numParameters-1 are ignored. */
    void setFromHost (int index, float normalisedValue) noexcept;

    /** Any thread: how many parameters the database handles. */
    int getNumParameters() const noexcept { return numParameters; }

    /** Any thread: the parameter's target, normalised; 0 for an index outside the range. */
    float getNormalisedTarget (int index) const noexcept;

    /** Any thread but the audio thread: writes into a copy of the live state ("current", owned by
        the caller) the value the host set last for each parameter whose "value" node the copy
        has, where it differs, as the timer does into the store; so the copy holds what the host
        set before the timer has run. */
    void writeHostValuesInto (juce::ValueTree& currentCopy) const;

    /** Any thread: starts a new span of the host's changes and returns its mark. What the host
        sets from then on counts as set since the mark (and since every earlier mark). */
    juce::uint32 markHostChanges() noexcept;

    /** Any thread: whether the host set any parameter since the mark. */
    bool anyHostValueSetSince (juce::uint32 mark) const noexcept;

    /** Any thread but the audio thread: writes into a state ("current", owned by the caller) the
        value the host holds of each parameter it set since the mark, making the value's node where
        the state lacks it; the other parameters keep the state's values. */
    void writeHostValuesSetSince (juce::ValueTree& state, juce::uint32 mark) const;

    /** Message thread, after the live state was replaced: gives each parameter the host set since
        the mark the value it set last, in the store and at the host, so that a value the host set
        while the replacement ran is not left behind it. */
    void reapplyHostValuesSetSince (juce::uint32 mark);

    /** Any thread: the parameter's representation, or null for an index outside the range. */
    const ParameterRepresentation* getRepresentation (int index) const noexcept;

    /** The smoother through which the engine sees the parameters; it lives as long as the
        database, and the engine must be destroyed first. */
    ParameterSmoother& getSmoother() noexcept { return smoother; }
    const ParameterSmoother& getSmoother() const noexcept { return smoother; }

    //==============================================================================
    /** While the store is built: defines host parameter index on the element of the control that
        shows it. Files a new representation under the root's "parameter_info", binds the element's
        attribute to the parameter's value in the store (with "defaultvalue", "skew", "max", "min"
        and "param_id") and makes sure the parameter's nodes exist. */
    static void defineParameter (UiDefinition& element,
                                 int index,
                                 const juce::String& attributeName,
                                 const juce::String& name,
                                 float minimum,
                                 float maximum,
                                 float defaultValue);

    /** While the store is built: binds an attribute of the element to a store path, with the
        value the store takes there when it is built. The attribute node is created when missing;
        its other properties are kept. */
    static void defineBinding (UiDefinition& element,
                               const juce::String& attributeName,
                               const juce::String& bindingPath,
                               const juce::var& defaultValue);

    /** Makes the parameter's "metadata" and "value" nodes exist under "/current/params" of the
        store root, filling in only what is missing: a stored value or metadata once written is
        kept. Message thread. */
    static void ensureParameterNode (juce::ValueTree& storeRoot, const ParameterRepresentation& representation);

    /** The stored value of a parameter, as a juce::Value on the property "value" of
        "/current/params/<index>/value". When that node is missing the value reads as void and
        ignores writes. Message thread. */
    static juce::Value getParameterValue (Store& store, int index);

    /** The parameter's representation as defined in the store, or null. The pointer is not a
        counted reference; the store keeps the object alive. Leaves an empty node for the index
        under "parameter_info". Message thread. */
    static ParameterRepresentation* getParameterInfo (Store& store, int index);
    static ParameterRepresentation* getParameterInfo (const juce::ValueTree& storeRoot, int index);

    /** ensureParameterNode for every parameter defined under the root's "parameter_info", in
        index order. Message thread. */
    static void ensureDefinedParameterNodes (juce::ValueTree& storeRoot);

    /** The path of a parameter's stored value, as it is bound in the definition. */
    static juce::String getValuePath (int index);

    /** How a stored value (a number, or the text of one from a preset or a host's state) becomes a
        parameter's plain value. Nothing when it is not a finite decimal number, blanks around it
        aside ("nan", "NaN dB", "inf", "-1e999", "1e400", "", "0x10", "2.5abc"): such a value is
        never used. A finite number beyond single precision goes to the
        largest float of its sign; a missing value reads 0. Any thread. */
    static std::optional<float> readPlainValue (const juce::var& stored);

    /** For a copy of the live state about to be written (a preset, the host's state): the value
        of a parameter defined under the store root's "parameter_info" that is not a finite number
        becomes its default, logged, so that no file or chunk ever holds one. Only each parameter's
        own node, the first of its index under "params", is the program's: any other is written as
        it came. Message thread. */
    static void replaceNonFiniteValues (juce::ValueTree& state, const juce::ValueTree& storeRoot);

private:
    void timerCallback() override;
    void forwardStoreChange (juce::ValueTree& tree, const juce::Identifier& property);
    void applyParameterFromTree();
    juce::ValueTree findValueNode (int index) const;
    juce::ValueTree findValueNode (const juce::ValueTree& params, int index) const;
    void writeHostValue (juce::ValueTree& valueNode, int index) const;
    std::optional<float> readStoredValue (int index) const;
    void keepValueOfUnusableStoredValue (int index, juce::ValueTree& valueNode, float kept);
    void sendStoredValue (int index, juce::ValueTree& valueNode, float stored, bool wrapInGesture);
    void notifyHost (int index, float normalisedValue, bool wrapInGesture);

    bool isValidIndex (int index) const noexcept { return juce::isPositiveAndBelow (index, numParameters); }

    /** The host's last set of one parameter: the span's mark in the high half, the plain value's
        bits in the low half, so that both are read and written at once. */
    struct HostSet
    {
        juce::uint32 mark = 0;
        float value = 0.0f;

        static juce::uint64 pack (juce::uint32 mark, float value) noexcept;
        static HostSet unpack (juce::uint64 packed) noexcept;
    };

    HostSet readHostSet (size_t index) const noexcept;

    AutomationStatus& automationStatus;
    bool forwardStoreChanges = true; // false while the timer writes host values into the store
    Store& store;
    ValueTreeFixation paramsFixation;
    juce::AudioProcessor& processor;
    const int numParameters;
    ParameterSmoother smoother;
    // Sized once, at construction: the smoother keeps pointers to the targets.
    std::vector<ParameterRepresentation::Ptr> representations;
    // The parameters' node types under "params", built once: the timer looks them up every tick.
    std::vector<juce::Identifier> indexTypes;
    std::unique_ptr<std::atomic<float>[]> targets;
    std::unique_ptr<std::atomic<float>[]> hostValues;
    // Written only by the host's own sets; mark 0, never set since a mark.
    std::unique_ptr<std::atomic<juce::uint64>[]> hostSets;
    std::atomic<juce::uint32> hostChangesMark { 0 };
    // The thread inside notifyHost, whose setter calls are the plug-in's own sends coming back.
    std::atomic<std::thread::id> notifyingThread {};

    JUCE_DECLARE_NON_COPYABLE (PluginParameterDatabase)
};
} // namespace qvf
