#pragma once

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"
#include "qvf_plugin/xci/builder/XmlComponentRegistry.h"

#include <vector>

namespace qvf::test
{
/** A widget for builder and designer tests: it fills its bounds with the colour of its "colour"
    attribute, and writes what happens to it into a log shared with its siblings:
      "make <path>"            from its constructor,
      "configure <path>"       from configure, with " (parented)" when it already has a parent,
      "value <path>=<v> ..."   from its bound "value" attribute's callback, with " named" when its
                               component already carries the element's name and " designer" when
                               its designer is attached.
*/
class RecordingWidget : public juce::Component,
                        public XmlComponentInterface
{
public:
    using Log = std::vector<juce::String>;

    RecordingWidget (ObjConfig& context, Log& sharedLog)
        : XmlComponentInterface (context),
          log (sharedLog)
    {
        log.push_back ("make " + config.path);
        definition.declareAttribute ("colour", "ff808080", "Fill colour");
        valueBinding = definition.bindAttribute ("value", [this] (const juce::var& value)
                                                 {
                           juce::String entry = "value " + config.path + "=" + value.toString();

                           if (getName() == config.element.getProperty ("name").toString())
                               entry << " named";

                           if (getDesigner() != nullptr)
                               entry << " designer";

                           log.push_back (entry); });
    }

    juce::Component* getComponent() override { return this; }

    void configure() override
    {
        ++configureCount;
        log.push_back ("configure " + config.path + (getParentComponent() != nullptr ? " (parented)" : ""));
        colour = juce::Colour::fromString (definition.getAttribute ("colour").toString());
    }

    void paint (juce::Graphics& g) override { g.fillAll (colour); }

    /** A registry factory that makes RecordingWidgets writing into log. */
    static XmlComponentFactory factoryFor (Log& log)
    {
        return [&log] (ObjConfig& context) -> XmlComponentInterface*
        { return new RecordingWidget (context, log); };
    }

    int configureCount = 0;
    juce::Colour colour;

private:
    Log& log;
    AttributeBinding valueBinding;
};
} // namespace qvf::test
