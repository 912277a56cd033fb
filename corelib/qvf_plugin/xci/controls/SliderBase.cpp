/*
 * Converts slider values to display text and typed text back to values, in a mode chosen by flags
 * checked in a fixed order: zero as OFF, decibels, note names, percentage, then decimals.
 * getValueFromText shields the slider from non-finite results, and getValueFromStoreText routes
 * only non-numeric store strings through the same parsing. Dragging shows a value popup, and
 * hovering lights the caption.
 */
#include "qvf_plugin/xci/controls/SliderBase.h"

#include "qvf_core/PluginLogs.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"

#include <cmath>
#include <optional>

namespace qvf
{
namespace
{
constexpr double referencePitchHz = 440.0;
constexpr int referenceNoteNumber = 69; // A4
constexpr int popupBandHeight = 14;
constexpr int popupInset = 2;

const char* const noteNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

/** Typed note parts and their pitch classes, compared in this order. */
const std::pair<const char*, int> typedNoteNames[] = {
    { "C", 0 },
    { "C#", 1 },
    { "DB", 1 },
    { "D", 2 },
    { "D#", 3 },
    { "EB", 3 },
    { "E", 4 },
    { "F", 5 },
    { "F#", 6 },
    { "GB", 6 },
    { "G", 7 },
    { "G#", 8 },
    { "AB", 8 },
    { "A", 9 },
    { "A#", 10 },
    { "BB", 10 },
    { "B", 11 },
};

constexpr int lowestOctave = -1;
constexpr int highestOctave = 9;

// 880 Hz gives 12 × 1 + 69 = 81; a value between notes keeps its fraction.
double fractionalNoteNumber (double frequency)
{
    return 12.0 * std::log2 (frequency / referencePitchHz) + referenceNoteNumber;
}

/** "-0", "-0.0" and the like lose their sign: a value that shows as zero shows as zero. */
juce::String withoutNegativeZero (const juce::String& text)
{
    // For example, "-0.0" (from -0.04 at one decimal) becomes "0.0", while "-0.05" keeps its sign.
    if (text.startsWithChar ('-') && text.substring (1).containsOnly ("0."))
        return text.substring (1);

    return text;
}

/** Nearest whole number, halves away from zero, as text; never "-0". */
juce::String wholeNumberText (double value)
{
    const auto rounded = std::round (value);

    if (! std::isfinite (rounded) || std::abs (rounded) >= 1.0e15)
        return juce::String (rounded, 0);

    return juce::String ((juce::int64) rounded + 0); // "+ 0" keeps -0.0 from reaching the text
}

juce::String noteNameText (int noteNumber)
{
    // 81 gives "A" (81 mod 12 = 9) in octave 81 / 12 - 1 = 5, so "A5"; the caller passes only
    // non-negative note numbers.
    return juce::String (noteNames[noteNumber % 12]) + juce::String (noteNumber / 12 - 1);
}

/** atoi over the kept octave characters (an optional leading '-', then digits), without overflow:
    a run of digits too long for any octave reads as out of range. Empty when there is no digit. */
std::optional<int> readOctave (const juce::String& digits)
{
    auto p = digits.getCharPointer();
    const bool negative = *p == '-';

    if (negative)
        ++p;

    if (! juce::CharacterFunctions::isDigit (*p))
        return std::nullopt;

    // Digits are clamped at 1000 as they build up, so "12345" reads as 1000, beyond any octave,
    // and "--1" reads as empty.
    constexpr int outOfRange = 1000;
    int value = 0;

    for (; juce::CharacterFunctions::isDigit (*p); ++p)
        value = juce::jmin (outOfRange, value * 10 + (int) (*p - '0'));

    return negative ? -value : value;
}
} // namespace

SliderBase::SliderBase() = default;

SliderBase::~SliderBase()
{
    valuePopup.reset();
}

void SliderBase::setValuePopup (std::unique_ptr<PopupKnobValue> popup)
{
    // A new popup replaces and destroys any earlier one; it is added hidden, and a drag first
    // shows it.
    valuePopup = std::move (popup);

    if (valuePopup != nullptr)
        addChildComponent (*valuePopup);
}

//==============================================================================
juce::String SliderBase::getTextFromValue (double value)
{
    if (! percentage && value == 0.0 && showZeroAsOff)
        return "OFF";

    if (decibels)
    {
        // 0.5 shows as "-6.0db"; zero, negative values, NaN and infinity show as "-inf".
        if (! (value > 0.0) || ! std::isfinite (value))
            return "-inf";

        return withoutNegativeZero (juce::String (20.0 * std::log10 (value), 1)) + "db";
    }

    if (acceptsNoteValues)
    {
        if (value > 0.0 && std::isfinite (value))
        {
            const auto m = fractionalNoteNumber (value);
            const auto n = std::round (m);

            // A note name shows only within half a cent of a note: 440 shows "A4", while 445,
            // about 0.2 semitones sharp, shows as a number.
            if (n >= 0.0 && std::round (100.0 * (m - n)) == 0.0)
                return noteNameText ((int) n);
        }

        return withoutNegativeZero (juce::String (value, decimalPlaces)) + units;
    }

    if (percentage)
    {
        const auto width = getMaximum() - getMinimum();
        // The value's position within the range: a range of 0 to 2 with value 0.5 gives 25%, and
        // an empty range counts as 0.
        const auto p = width != 0.0 ? (value - getMinimum()) / width : 0.0;

        if (p == 0.0 && showZeroAsOff)
            return "OFF";

        return wholeNumberText (100.0 * p) + "%";
    }

    if (decimalPlaces != 0)
        return withoutNegativeZero (juce::String (value, decimalPlaces)) + units;

    return wholeNumberText (value) + units;
}

std::optional<double> SliderBase::getValueFromStoreText (const juce::var& value)
{
    static constexpr const char* plainNumberCharacters = "01234567890-. ";

    // Strings made only of digits, minus signs, points and spaces return empty and are left to the
    // caller, as do non-strings; text such as a note name or "-inf" is parsed.
    if (value.isString() && ! value.toString().containsOnly (plainNumberCharacters))
        return getValueFromText (value.toString());

    return std::nullopt;
}

double SliderBase::getValueFromText (const juce::String& text)
{
    const auto value = convertText (text);

    // JUCE reads "nan" and "inf" as numbers. A slider given a NaN never settles: the value it
    // stores differs from itself, so every change notification posts the next one.
    if (std::isfinite (value))
        return value;

    QVF_DEBUG_LOG ("slider text is not a finite number, value kept: " + text);
    return getValue();
}

double SliderBase::convertText (const juce::String& text)
{
    // The inverse of the percentage display: "25" over a range of 0 to 2 gives 0.5.
    if (percentage)
        return getMinimum() + text.getDoubleValue() * 0.01 * (getMaximum() - getMinimum());

    // "-6" gives 10^-0.3, about 0.501, and "-inf" maps back to 0.
    if (decibels)
        return text == "-inf" ? 0.0 : std::pow (10.0, text.getDoubleValue() / 20.0);

    if (acceptsNoteValues && text.containsAnyOf ("abcdefgABCDEFG"))
    {
        const auto current = getValue();
        // Upper-casing turns a typed flat "Db" into "DB", the spelling the note table holds.
        const auto kept = text.toUpperCase().retainCharacters ("ABCDEFG#b-0123456789");
        const auto octaveText = kept.retainCharacters ("-0123456789");
        auto octave = readOctave (octaveText);

        if (! octave.has_value() || *octave < lowestOctave || *octave > highestOctave)
        {
            // The octave of the current value; a value without a note keeps itself.
            if (! (current > 0.0) || ! std::isfinite (current))
                return current;

            // With no usable octave, the current value's octave is used: 440 Hz is note 69, which
            // gives octave 69 / 12 - 1 = 4.
            octave = (int) std::round (fractionalNoteNumber (current)) / 12 - 1;
        }

        // The octave characters are taken to be the tail; the rest must match a table entry
        // exactly, or the current value is kept.
        const auto notePart = kept.dropLastCharacters (octaveText.length());

        for (const auto& [name, pitchClass] : typedNoteNames)
            if (notePart == name)
                return referencePitchHz * std::pow (2.0, (pitchClass + 12 * *octave + 12 - referenceNoteNumber) / 12.0);

        return current;
    }

    return text.getDoubleValue();
}

//==============================================================================
void SliderBase::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    setCaptionHovered (true);
}

void SliderBase::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    setCaptionHovered (false);
}

void SliderBase::setCaptionHovered (bool isHovered)
{
    if (nameLabel == nullptr)
        return;

    nameLabel->hovered = isHovered;

    if (! nameLabel->colourLocked)
    {
        nameLabel->setColour (juce::Label::textColourId, isHovered ? schemeTextBright : schemeText);
        nameLabel->repaint();
    }
}

void SliderBase::mouseDrag (const juce::MouseEvent& e)
{
    // The base class moves the value first, so the popup shows the value after this drag step.
    juce::Slider::mouseDrag (e);

    if (valuePopup != nullptr)
        showValuePopup();
}

juce::Rectangle<int> SliderBase::valuePopupBounds (int width, int height)
{
    const auto innerHeight = juce::jmax (0, height - 2 * popupInset);
    // Height 30 gives inner 26 and trim 6, so a 14-pixel band at y 8; height 10 gives inner 6 and
    // trim -4, so the band is still 14 pixels tall, at y -2, reaching past the slider.
    const auto trim = (innerHeight - popupBandHeight) / 2; // truncates toward zero; negative when short

    return { popupInset, popupInset + trim, juce::jmax (0, width - 2 * popupInset),
             juce::jmax (0, innerHeight - 2 * trim) };
}

void SliderBase::showValuePopup()
{
    const auto text = getTextFromValue (getValue());

    valuePopup->setBounds (valuePopupBounds (getWidth(), getHeight()));
    valuePopup->setVisible (true);
    valuePopup->toFront (false);
    // The timer restarts on each drag step, so the popup hides one delay after the last movement.
    valuePopup->startTimer (popupHideDelayMs);
    valuePopup->text = text;
    valuePopup->repaint();
}
} // namespace qvf
