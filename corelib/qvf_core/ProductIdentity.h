#pragma once

#include <juce_core/juce_core.h>

namespace qvf
{
/** Who the framework works for: the facts of the product that the framework's services put into
    folders, files, reports and host answers. The product declares one, once, and hands it to the
    processor base, which installs it for the process before it builds anything else; the
    framework never names a product itself.

    Several fields reach disk or other machines (data folders, preset files, crash reports) and
    are therefore frozen once a product has shipped.
*/
struct ProductIdentity
{
    /** The plug-in's name as the host shows it; also the "plugin" field of crash reports and the
        folder under makerTradingName that holds the data folders. */
    juce::String name;

    /** The maker as the host shows it. */
    juce::String maker;

    /** The name the maker trades under: the parent folder of the data folders, and the first word
        of the originator that written audio files carry. */
    juce::String makerTradingName;

    /** The product's version, "major.minor.patch", as the build declares it. */
    juce::String version;

    /** The identifier that marks a system crash report as one of a process that ran the plug-in. */
    juce::String bundleIdentifier;

    /** How many host parameters the product presents (indices 0 upward). */
    int numHostParameters = 0;
};

/** Any thread, before the first instance: makes the identity the process's. The object must
    outlive every use (a product keeps it in static storage); installing another one later is for
    tests, which run one product at a time. */
void installProductIdentity (const ProductIdentity& identity) noexcept;

/** Any thread: the identity installed last. Asserts when none was installed, then answers an
    empty one. */
const ProductIdentity& getProductIdentity() noexcept;
} // namespace qvf
