#include "qvf_plugin/store/PluginParameterDatabase.h"

#include "qvf_core/LogMessage.h"
#include "qvf_plugin/store/Current.h"
#include "qvf_plugin/store/DefinitionIds.h"
#include "qvf_plugin/store/Store.h"
#include "qvf_plugin/store/StoreIds.h"
#include "qvf_plugin/store/UiDefinition.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace qvf
{
namespace
{
/** The number a stored text holds when, blanks around it aside, it is all one decimal number
    ("-1.5", "2.", ".5e3"); NaN for anything else ("", "0x10", "2.5abc", "nan", "1.5 dB"), so that
    no prefix of a text is taken for the whole. A decimal too large for a double reads infinite. */
double readDecimalNumber (const juce::String& stored)
{
    const auto text = stored.trim();
    auto p = text.getCharPointer();

    const auto skipDigits = [&p]
    {
        int count = 0;

        for (; p.isDigit(); ++p)
            ++count;

        return count;
    };

    if (*p == '+' || *p == '-')
        ++p;

    int digits = skipDigits();

    if (*p == '.')
    {
        ++p;
        digits += skipDigits();
    }

    if (digits > 0 && (*p == 'e' || *p == 'E'))
    {
        ++p;

        if (*p == '+' || *p == '-')
            ++p;

        if (skipDigits() == 0)
            digits = 0;
    }

    if (digits == 0 || ! p.isEmpty())
        return std::numeric_limits<double>::quiet_NaN();

    return text.getDoubleValue();
}

// Names that reach the store, the definition tree and presets.
const auto& parameterInfoType = StoreIds::parameterInfo;
const auto& infoProperty = StoreIds::info;
const auto& nameDebugProperty = StoreIds::nameDebug;
const auto& currentType = StoreIds::current;
const auto& paramsType = StoreIds::params;
const auto& metadataType = StoreIds::metadata;
const auto& valueType = StoreIds::value;
const auto& valueProperty = StoreIds::value;
const auto& nameProperty = StoreIds::name;
const auto& maxProperty = StoreIds::max;
const auto& minProperty = StoreIds::min;
const auto& skewProperty = StoreIds::skew;
const auto& bindingProperty = DefinitionIds::binding;
const auto& defaultValueProperty = DefinitionIds::defaultValue;
const auto& paramIdProperty = DefinitionIds::paramId;

juce::String getParamsPath()
{
    return Current::path + "/" + paramsType.toString();
}

constexpr const char* unusedParameterName = "Unused Parameter";

juce::Identifier indexType (int index)
{
    return juce::Identifier (juce::String (index));
}

constexpr const char* unusableValueMessage = "A stored value of parameter %s is not a finite number: the parameter keeps its value.";

// A void value counts as missing: an observer that re-binds inside a replaced state creates the
// property it watches with a void value before the missing parameters are filled in.
bool isMissing (const juce::ValueTree& node, const juce::Identifier& property)
{
    return node.getProperty (property).isVoid();
}

void setIfMissing (juce::ValueTree& node, const juce::Identifier& property, const juce::var& value)
{
    if (isMissing (node, property))
        node.setProperty (property, value, nullptr);
}
} // namespace

//==============================================================================
PluginParameterDatabase::PluginParameterDatabase (AutomationStatus& automationStatusToUse,
                                                  Store& storeToUse,
                                                  juce::AudioProcessor& processorToNotify,
                                                  int numParametersToHandle)
    : automationStatus (automationStatusToUse),
      store (storeToUse),
      paramsFixation (ValueTreeLocation (getParamsPath(), storeToUse.getRoot())),
      processor (processorToNotify),
      numParameters (juce::jmax (0, numParametersToHandle)),
      representations (static_cast<size_t> (numParameters)),
      indexTypes (static_cast<size_t> (numParameters)),
      targets (new std::atomic<float>[static_cast<size_t> (numParameters)]),
      hostValues (new std::atomic<float>[static_cast<size_t> (numParameters)]),
      hostSets (new std::atomic<juce::uint64>[static_cast<size_t> (numParameters)])
{
    JUCE_ASSERT_MESSAGE_THREAD

    paramsFixation.refixActions.add ([this]
                                     { applyParameterFromTree(); });
    paramsFixation.childAddedActions.add ([this] (juce::ValueTree&, juce::ValueTree&)
                                          { applyParameterFromTree(); });
    paramsFixation.propertyActions.add ([this] (juce::ValueTree& tree, const juce::Identifier& property)
                                        { forwardStoreChange (tree, property); });

    for (int index = 0; index < numParameters; ++index)
    {
        ParameterRepresentation::Ptr representation (getParameterInfo (store, index));

        if (representation == nullptr)
        {
            QVF_LOG_MESSAGE (LogLevel::info, "Parameter " + juce::String (index) + " has no definition", {});
            representation = new ParameterRepresentation (index, unusedParameterName, {}, 0.0f, 1.0f, 0.0f, 1.0f);
        }

        const auto i = static_cast<size_t> (index);
        representations[i] = representation;
        indexTypes[i] = indexType (index);

        const auto read = readStoredValue (index);
        const float stored = read.value_or (representation->defaultValue);
        hostValues[i].store (stored, std::memory_order_relaxed);
        targets[i].store (stored, std::memory_order_relaxed);
        hostSets[i].store (HostSet::pack (0, stored));
        smoother.addEntry (representation.get(), &targets[i], stored);

        if (! read.has_value())
        {
            auto node = findValueNode (index);
            keepValueOfUnusableStoredValue (index, node, stored);
        }
    }

    startTimer (timerIntervalMs);
}

PluginParameterDatabase::~PluginParameterDatabase()
{
    JUCE_ASSERT_MESSAGE_THREAD
    stopTimer();
}

//==============================================================================
void PluginParameterDatabase::setFromHost (int index, float normalisedValue) noexcept
{
    if (! isValidIndex (index))
        return;

    const auto i = static_cast<size_t> (index);
    const float plain = representations[i]->denormalise (normalisedValue);

    // Recorded before the value itself: reapplyHostValuesSetSince then never sees a set as done
    // whose value has yet to land.
    if (notifyingThread.load() != std::this_thread::get_id())
        hostSets[i].store (HostSet::pack (hostChangesMark.load(), plain));

    targets[i].store (plain, std::memory_order_relaxed);
    hostValues[i].store (plain, std::memory_order_relaxed);
}

juce::uint32 PluginParameterDatabase::markHostChanges() noexcept
{
    return ++hostChangesMark;
}

bool PluginParameterDatabase::anyHostValueSetSince (juce::uint32 mark) const noexcept
{
    for (size_t i = 0; i < static_cast<size_t> (numParameters); ++i)
        if (readHostSet (i).mark >= mark)
            return true;

    return false;
}

void PluginParameterDatabase::writeHostValuesSetSince (juce::ValueTree& state, juce::uint32 mark) const
{
    for (int index = 0; index < numParameters; ++index)
    {
        const auto i = static_cast<size_t> (index);

        if (readHostSet (i).mark < mark)
            continue;

        auto valueNode = state.getOrCreateChildWithName (paramsType, nullptr)
                             .getOrCreateChildWithName (indexTypes[i], nullptr)
                             .getOrCreateChildWithName (valueType, nullptr);
        valueNode.setProperty (valueProperty, static_cast<double> (hostValues[i].load (std::memory_order_relaxed)), nullptr);
    }
}

void PluginParameterDatabase::reapplyHostValuesSetSince (juce::uint32 mark)
{
    JUCE_ASSERT_MESSAGE_THREAD

    for (int index = 0; index < numParameters; ++index)
    {
        const auto i = static_cast<size_t> (index);

        // The host may set the parameter again meanwhile: then its newer value goes in as well.
        for (auto packed = hostSets[i].load(); HostSet::unpack (packed).mark >= mark;)
        {
            const float value = HostSet::unpack (packed).value;
            auto node = findValueNode (index);

            {
                const juce::ScopedValueSetter<bool> quiet (forwardStoreChanges, false);
                node.setProperty (valueProperty, static_cast<double> (value), nullptr);
            }

            notifyHost (index, representations[i]->normalise (value), false);

            const auto latest = hostSets[i].load();

            if (latest == packed)
                break;

            packed = latest;
        }
    }
}

juce::uint64 PluginParameterDatabase::HostSet::pack (juce::uint32 mark, float value) noexcept
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return (static_cast<juce::uint64> (mark) << 32) | bits;
}

PluginParameterDatabase::HostSet PluginParameterDatabase::HostSet::unpack (juce::uint64 packed) noexcept
{
    HostSet set;
    set.mark = static_cast<juce::uint32> (packed >> 32);
    const auto bits = static_cast<juce::uint32> (packed);
    std::memcpy (&set.value, &bits, sizeof (bits));
    return set;
}

PluginParameterDatabase::HostSet PluginParameterDatabase::readHostSet (size_t index) const noexcept
{
    return HostSet::unpack (hostSets[index].load());
}

float PluginParameterDatabase::getNormalisedTarget (int index) const noexcept
{
    if (! isValidIndex (index))
        return 0.0f;

    const auto i = static_cast<size_t> (index);
    return representations[i]->normalise (targets[i].load (std::memory_order_relaxed));
}

const ParameterRepresentation* PluginParameterDatabase::getRepresentation (int index) const noexcept
{
    return isValidIndex (index) ? representations[static_cast<size_t> (index)].get() : nullptr;
}

//==============================================================================
juce::ValueTree PluginParameterDatabase::findValueNode (int index) const
{
    return findValueNode (paramsFixation.getNode(), index);
}

juce::ValueTree PluginParameterDatabase::findValueNode (const juce::ValueTree& params, int index) const
{
    return params.getChildWithName (indexTypes[static_cast<size_t> (index)]).getChildWithName (valueType);
}

std::optional<float> PluginParameterDatabase::readStoredValue (int index) const
{
    return readPlainValue (findValueNode (index).getProperty (valueProperty));
}

void PluginParameterDatabase::keepValueOfUnusableStoredValue (int index, juce::ValueTree& valueNode, float kept)
{
    QVF_LOG_MESSAGE (LogLevel::info, unusableValueMessage, representations[static_cast<size_t> (index)]->name);

    // The host already has the kept value: nothing travels back to it.
    const juce::ScopedValueSetter<bool> quiet (forwardStoreChanges, false);
    valueNode.setProperty (valueProperty, static_cast<double> (kept), nullptr);
}

void PluginParameterDatabase::timerCallback()
{
    // Our own writes must not travel back to the host that set them.
    const juce::ScopedValueSetter<bool> quiet (forwardStoreChanges, false);

    for (int index = 0; index < numParameters; ++index)
    {
        auto node = findValueNode (index);
        writeHostValue (node, index);
    }
}

void PluginParameterDatabase::writeHostValuesInto (juce::ValueTree& currentCopy) const
{
    const auto params = currentCopy.getChildWithName (paramsType);

    for (int index = 0; index < numParameters; ++index)
    {
        auto node = findValueNode (params, index);
        writeHostValue (node, index);
    }
}

void PluginParameterDatabase::writeHostValue (juce::ValueTree& valueNode, int index) const
{
    if (! valueNode.isValid())
        return;

    const auto stored = readPlainValue (valueNode.getProperty (valueProperty));
    const float host = hostValues[static_cast<size_t> (index)].load (std::memory_order_relaxed);

    // A stored value that is no finite number is the host's to replace.
    if (! stored.has_value() || host < *stored || host > *stored)
        valueNode.setProperty (valueProperty, static_cast<double> (host), nullptr);
}

void PluginParameterDatabase::forwardStoreChange (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property != valueProperty || ! forwardStoreChanges)
        return;

    // The index is the type of the changed node's parent; a type that names no parameter of this
    // database ("params" itself, a number out of range, any other word) is ignored.
    const auto indexText = tree.getParent().getType().toString();
    const int index = indexText.getIntValue();

    if (! isValidIndex (index) || indexText != juce::String (index))
        return;

    const auto& representation = representations[static_cast<size_t> (index)];

    if (representation == nullptr) // a change heard before construction has finished
        return;

    // Only the parameter's own node, the first of its index under "params": a second node of that
    // index, or one of that name elsewhere (a document may hold either), is kept as it came, as
    // anything else the program does not read; it neither reaches the host nor is written over.
    if (tree != findValueNode (index))
        return;

    const auto stored = readPlainValue (tree.getProperty (valueProperty));

    if (! stored.has_value())
    {
        keepValueOfUnusableStoredValue (index, tree, hostValues[static_cast<size_t> (index)].load (std::memory_order_relaxed));
        return;
    }

    sendStoredValue (index, tree, *stored, ! automationStatus.isInGesture (index));
}

void PluginParameterDatabase::applyParameterFromTree()
{
    for (int index = 0; index < numParameters; ++index)
    {
        const auto& representation = representations[static_cast<size_t> (index)];

        if (representation == nullptr)
            return;

        auto node = findValueNode (index);
        const auto stored = readPlainValue (node.getProperty (valueProperty));

        if (! stored.has_value())
        {
            keepValueOfUnusableStoredValue (index, node, hostValues[static_cast<size_t> (index)].load (std::memory_order_relaxed));
            continue;
        }

        sendStoredValue (index, node, *stored, false);
    }
}

void PluginParameterDatabase::sendStoredValue (int index, juce::ValueTree& valueNode, float stored, bool wrapInGesture)
{
    const auto& representation = *representations[static_cast<size_t> (index)];
    const float plain = representation.clampToRange (stored);
    const float normalised = representation.normalise (plain);
    notifyHost (index, normalised, wrapInGesture);

    // The value came back through the host's 0..1 range, which can move it by a rounding step; the
    // store's own value stands instead, unless a host thread has set another meanwhile. Otherwise
    // the timer would write the moved value into the store, and every save and read would move it
    // again.
    const auto i = static_cast<size_t> (index);
    auto cameBack = representation.denormalise (normalised);
    hostValues[i].compare_exchange_strong (cameBack, plain);
    cameBack = representation.denormalise (normalised);
    targets[i].compare_exchange_strong (cameBack, plain);

    // A value out of the range holds its bound in the state as soon as it is taken, not from the
    // timer's next tick: a save made meanwhile, or a read of the state, sees what plays.
    if (plain < stored || plain > stored)
    {
        const juce::ScopedValueSetter<bool> quiet (forwardStoreChanges, false);
        valueNode.setProperty (valueProperty, static_cast<double> (plain), nullptr);
    }
}

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

void PluginParameterDatabase::notifyHost (int index, float normalisedValue, bool wrapInGesture)
{
    // JUCE hands the value back to the processor's setter on this thread: that is no set of the
    // host's. A host listener may send another value from inside, so the outer sender is kept.
    const auto outerSender = notifyingThread.exchange (std::this_thread::get_id());

    if (wrapInGesture)
        processor.beginParameterChangeGesture (index);

    processor.setParameterNotifyingHost (index, normalisedValue);

    if (wrapInGesture)
        processor.endParameterChangeGesture (index);

    notifyingThread.store (outerSender);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

//==============================================================================
void PluginParameterDatabase::defineParameter (UiDefinition& element,
                                               int index,
                                               const juce::String& attributeName,
                                               const juce::String& name,
                                               float minimum,
                                               float maximum,
                                               float defaultValue)
{
    ParameterRepresentation::Ptr representation (new ParameterRepresentation (index, name, {}, minimum, maximum, defaultValue, 1.0f));
    auto root = element.getRoot();

    auto infoNode = root.getOrCreateChildWithName (parameterInfoType, nullptr).getOrCreateChildWithName (indexType (index), nullptr);
    infoNode.setProperty (infoProperty, juce::var (representation.get()), nullptr);
    infoNode.setProperty (nameDebugProperty, name, nullptr);

    auto attribute = element.getAttributes().getOrCreateChildWithName (attributeName, nullptr);
    attribute.setProperty (bindingProperty, getValuePath (index), nullptr);
    attribute.setProperty (defaultValueProperty, static_cast<double> (representation->defaultValue), nullptr);
    attribute.setProperty (skewProperty, static_cast<double> (representation->skew), nullptr);
    attribute.setProperty (maxProperty, static_cast<double> (representation->maximum), nullptr);
    attribute.setProperty (minProperty, static_cast<double> (representation->minimum), nullptr);
    attribute.setProperty (paramIdProperty, index, nullptr);

    ensureParameterNode (root, *representation);
}

void PluginParameterDatabase::defineBinding (UiDefinition& element,
                                             const juce::String& attributeName,
                                             const juce::String& bindingPath,
                                             const juce::var& defaultValue)
{
    auto attribute = element.getAttributes().getOrCreateChildWithName (attributeName, nullptr);
    attribute.setProperty (bindingProperty, bindingPath, nullptr);
    attribute.setProperty (defaultValueProperty, defaultValue, nullptr);
}

void PluginParameterDatabase::ensureParameterNode (juce::ValueTree& storeRoot, const ParameterRepresentation& representation)
{
    auto parameter = storeRoot.getOrCreateChildWithName (currentType, nullptr)
                         .getOrCreateChildWithName (paramsType, nullptr)
                         .getOrCreateChildWithName (indexType (representation.index), nullptr);

    auto metadata = parameter.getOrCreateChildWithName (metadataType, nullptr);
    setIfMissing (metadata, maxProperty, static_cast<double> (representation.maximum));
    setIfMissing (metadata, minProperty, static_cast<double> (representation.minimum));
    setIfMissing (metadata, skewProperty, static_cast<double> (representation.skew));
    setIfMissing (metadata, nameProperty, representation.name);

    const juce::var defaultValue (static_cast<double> (representation.defaultValue));
    auto value = parameter.getChildWithName (valueType);

    if (value.isValid())
    {
        setIfMissing (value, valueProperty, defaultValue);
    }
    else
    {
        // Filled in before it is attached, so that observers hear one new node rather than a new
        // node and then a changed value (which the parameter database would pass to the host as
        // an edit, with a gesture).
        juce::ValueTree newValue (valueType);
        newValue.setProperty (valueProperty, defaultValue, nullptr);
        parameter.appendChild (newValue, nullptr);
    }
}

juce::Value PluginParameterDatabase::getParameterValue (Store& store, int index)
{
    auto params = juce::ValueTree (store.getCurrent().getNode()).getOrCreateChildWithName (paramsType, nullptr);
    return params.getChildWithName (indexType (index))
        .getChildWithName (valueType)
        .getPropertyAsValue (valueProperty, nullptr, false);
}

ParameterRepresentation* PluginParameterDatabase::getParameterInfo (Store& store, int index)
{
    return getParameterInfo (store.getRoot(), index);
}

ParameterRepresentation* PluginParameterDatabase::getParameterInfo (const juce::ValueTree& storeRoot, int index)
{
    auto root = storeRoot;
    const auto info = root.getOrCreateChildWithName (parameterInfoType, nullptr)
                          .getOrCreateChildWithName (indexType (index), nullptr)
                          .getProperty (infoProperty);

    return dynamic_cast<ParameterRepresentation*> (info.getObject());
}

void PluginParameterDatabase::ensureDefinedParameterNodes (juce::ValueTree& storeRoot)
{
    std::vector<ParameterRepresentation::Ptr> defined;

    for (const auto& info : storeRoot.getChildWithName (parameterInfoType))
        if (auto* representation = dynamic_cast<ParameterRepresentation*> (info.getProperty (infoProperty).getObject()))
            defined.emplace_back (representation);

    std::sort (defined.begin(), defined.end(), [] (const auto& a, const auto& b)
               { return a->index < b->index; });

    for (const auto& representation : defined)
        ensureParameterNode (storeRoot, *representation);
}

std::optional<float> PluginParameterDatabase::readPlainValue (const juce::var& stored)
{
    const auto number = stored.isString() ? readDecimalNumber (stored.toString()) : static_cast<double> (stored);

    if (! std::isfinite (number))
        return std::nullopt;

    constexpr auto largest = static_cast<double> (std::numeric_limits<float>::max());
    return static_cast<float> (juce::jlimit (-largest, largest, number));
}

void PluginParameterDatabase::replaceNonFiniteValues (juce::ValueTree& state, const juce::ValueTree& storeRoot)
{
    const auto params = state.getChildWithName (paramsType);

    // Each defined parameter's own node, the first of its index: any other node below "params" (a
    // second of one index, a name no parameter has) is the document's, written as it came.
    for (const auto& infoNode : storeRoot.getChildWithName (parameterInfoType))
    {
        const auto* info = dynamic_cast<ParameterRepresentation*> (infoNode.getProperty (infoProperty).getObject());
        auto value = params.getChildWithName (infoNode.getType()).getChildWithName (valueType);

        if (info == nullptr || ! value.isValid() || readPlainValue (value.getProperty (valueProperty)).has_value())
            continue;

        QVF_LOG_MESSAGE (LogLevel::error, "A non-finite value of parameter %s was about to be written: the default is written instead.",
                         infoNode.getType().toString());

        value.setProperty (valueProperty, static_cast<double> (info->defaultValue), nullptr);
    }
}

juce::String PluginParameterDatabase::getValuePath (int index)
{
    return getParamsPath() + "/" + juce::String (index) + "/" + valueType.toString() + "["
           + valueProperty.toString() + "]";
}
} // namespace qvf
