/*
 * Tests for XciPresetSaver. A savePreset message naming a target opens a name dialog in the
 * editor. Ok then saves the current state under that name in the target's user root folder.
 * Existing files, bad names and unwritable places lead to an overwrite question, a notice or a
 * logged error. The fixture runs on a temporary home through PresetTargetFixture and gives the
 * saver the router proxy, store and targets through ObjConfig. It adds the saver hidden to a
 * PlainEditor and collects every notifyError message in notices. request sends the message;
 * answerName and answerOverwrite press the dialogs' buttons.
 */
#include "qvf_plugin/xci/windows/XciPresetSaver.h"

#include "qvf_core/LogMessage.h"
#include "qvf_plugin/interthread/MessageNames.h"
#include "qvf_plugin/interthread/Msg.h"

#include "corelib/qvf_plugin/interthread/RecordingProcessor.h"
#include "corelib/qvf_plugin/presets/PresetTargetFixture.h"
#include "corelib/qvf_plugin/presets/PresetTestSupport.h"
#include "support/PlainEditor.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace qvf
{
namespace
{
using test::listTree;
using test::takePendingErrors;

using test::PlainEditor;

/** A saver inside an editor (optionally), on the preset target of a temporary home. */
class XciPresetSaverTest : public test::PresetTargetFixture<PluginPresetConfigurationTarget>
{
protected:
    // The config is complete before the saver is made from it, and configure runs before the saver
    // joins the editor. A later test shows that the editor parent is needed for a request to open
    // a dialog.
    XciPresetSaverTest()
    {
        config.routerProxy = &proxy;
        config.store = &store;
        config.configurationTargets = &targets;
        saver = std::make_unique<qvf::XciPresetSaver> (config);
        saver->configure();
        editor.addChildComponent (*saver);
        // Each notifyError value lands in notices, so tests can expect an exact list of
        // user-facing messages.
        errorHandler.addHandler (MessageNames::notifyError, [this] (const Msg& m)
                                 { notices.add (m.value.toString()); });
    }

    ~XciPresetSaverTest() override { saver.reset(); }

    void request (const juce::String& tag = "plugin_presets")
    {
        // The tag goes as the message's value. The default is the tag the fixture's target
        // accepts; another tag is an error.
        proxy.sendMessage ({ MessageIds::savePreset, tag });
    }

    /** Types over the name field's text, as the user would, and presses a dialog button. */
    void answerName (const juce::String& text, int button = 0)
    {
        // A failed ASSERT here only returns from this helper; the test body carries on.
        auto* dialog = saver->getNameDialog();
        ASSERT_NE (dialog, nullptr);
        auto* field = qvf::XciPresetSaver::getNameEditor (*dialog);
        ASSERT_NE (field, nullptr);
        // Selecting all and then inserting replaces the whole field and goes through its input
        // filter, as typing would. Button 0 is Ok and button 1 is Cancel.
        field->selectAll();
        field->insertTextAtCaret (text);
        dialog->buttonClicked (dialog->getButton (button));
    }

    void answerOverwrite (int button)
    {
        ASSERT_NE (saver->getOverwriteDialog(), nullptr);
        ASSERT_TRUE (saver->getOverwriteDialog()->isVisible());
        saver->getOverwriteDialog()->buttonClicked (saver->getOverwriteDialog()->getButton (button));
    }

    // Members are built in declaration order, so proxy and config exist before the constructor
    // body fills config and makes the saver.
    MessageRouterProxy proxy { router };
    AutoMessageHandler<MessageRouter> errorHandler { router };
    juce::StringArray notices;
    ObjConfig config;
    test::RecordingProcessor processor;
    PlainEditor editor { processor };
    std::unique_ptr<qvf::XciPresetSaver> saver;
};

TEST_F (XciPresetSaverTest, theNameFieldShowsTheLiveNameAndAcceptsOnlyAllowedCharacters)
{
    request();
    auto* dialog = saver->getNameDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getParentComponent(), &editor);
    auto* field = qvf::XciPresetSaver::getNameEditor (*dialog);
    EXPECT_EQ (field->getText(), "Untitled");
    // The offered name opens with nothing selected.
    EXPECT_EQ (field->getHighlightedRegion().getLength(), 0);

    field->selectAll();
    field->insertTextAtCaret ("a.b/c\\d~" + juce::String::repeatedString ("x", 80));
    // '.', '/', '\' and '~' are dropped, and the result is cut to 64 characters. Four letters plus
    // 80 x's gives 84, and "abcd" plus 60 x's is kept.
    EXPECT_EQ (field->getText(), "abcd" + juce::String::repeatedString ("x", 60));
    EXPECT_EQ (dialog->getNumButtons(), 2);
    EXPECT_EQ (dialog->getButton (0)->getButtonText(), "Ok");
    EXPECT_EQ (dialog->getButton (1)->getButtonText(), "Cancel");
}

// Shift+Escape, the designer's key, pressed in the name field leaves the offered name selected,
// as does Escape with any modifier: the name typed next replaces it instead of being added to it.
TEST_F (XciPresetSaverTest, escapeWithAModifierInTheNameFieldKeepsTheOfferedNameSelectedForTheTypedOne)
{
    request();
    auto* dialog = saver->getNameDialog();
    ASSERT_NE (dialog, nullptr);
    auto* field = qvf::XciPresetSaver::getNameEditor (*dialog);
    ASSERT_NE (field, nullptr);
    field->selectAll(); // as the field does when it takes the keys

    for (const auto mods : { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
    {
        SCOPED_TRACE (mods);
        EXPECT_FALSE (field->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, mods, 0))) << "the field keeps a key it does not use";
        // "Untitled" is 8 characters, so (0,8) means the whole offered name is still selected.
        EXPECT_EQ (field->getHighlightedRegion(), juce::Range<int> (0, 8));
    }

    // The selected name is replaced, not added to, so the field holds only "Z".
    ASSERT_TRUE (field->keyPressed (juce::KeyPress ('z', {}, 'Z')));
    EXPECT_EQ (field->getText(), "Z");
    EXPECT_TRUE (saver->isBusy()) << "the dialog stays open";
}

TEST_F (XciPresetSaverTest, aNewNameIsSavedIntoTheUserRootAndBecomesTheLiveName)
{
    request();
    answerName ("Warm Pad");

    EXPECT_TRUE (getUserRootFolder().getChildFile ("Warm Pad.preset").existsAsFile());
    EXPECT_EQ (shownName(), "Warm Pad");
    EXPECT_FALSE (saver->isBusy());
    EXPECT_TRUE (notices.isEmpty());

    // The field lets no "/" be typed, but a restored name may carry a sub-folder.
    getUserRootFolder().getChildFile ("Pads").createDirectory();
    // The live name is set directly, so it skips the field's filter. Pressing Ok without editing
    // saves into the sub-folder made just before.
    target->getCurrentMetadata().setName ("Pads/Soft");
    request();
    saver->getNameDialog()->buttonClicked (saver->getNameDialog()->getButton (0));
    EXPECT_TRUE (getUserRootFolder().getChildFile ("Pads/Soft.preset").existsAsFile());
}

TEST_F (XciPresetSaverTest, cancelAndRefusedNamesWriteNothing)
{
    // The desktop's own caches (dconf under ~/.cache) may appear while windows open: not ours.
    const auto ownFiles = [this]
    {
        juce::StringArray files;

        for (const auto& path : listTree (home.getRoot()))
            if (! path.startsWith ("home/.cache"))
                files.add (path);

        return files;
    };
    const auto before = ownFiles();

    request();
    // Cancel writes nothing and sends no notice.
    answerName ("Anything", 1);
    EXPECT_TRUE (notices.isEmpty());

    // The live name never went through the field's filter: a hostile one must be refused on Ok.
    for (auto name : { "", "../../escaped", "/etc/evil", "~/evil", "a//b", "./a", "Pads/../../x", "a\\b", "Pads/", "bad.name",
                       "Line\nBreak", "Pads\nWarm/Mine", "Pads\r/Mine", "Pads\tWarm/Mine" })
    {
        SCOPED_TRACE (name);
        notices.clear();
        target->getCurrentMetadata().setName (name);
        request();
        auto* field = qvf::XciPresetSaver::getNameEditor (*saver->getNameDialog());
        // The field offers each hostile name as it is. An empty live name is offered as
        // "Untitled", so the field is cleared to send an empty name.
        EXPECT_EQ (field->getText(), juce::String (name).isEmpty() ? juce::String ("Untitled") : juce::String (name));

        if (juce::String (name).isEmpty())
            field->clear();

        saver->getNameDialog()->buttonClicked (saver->getNameDialog()->getButton (0));

        // Each refused name gives exactly one badNameMessage notice and ends the request.
        EXPECT_EQ (notices, juce::StringArray { qvf::XciPresetSaver::badNameMessage });
        EXPECT_FALSE (saver->isBusy());
    }

    EXPECT_EQ (ownFiles(), before);
}

TEST_F (XciPresetSaverTest, anExistingPresetIsReplacedOnlyAfterYes)
{
    // The existing file holds "old", so it shows whether a save replaced it.
    const auto file = writePreset ("Warm.preset", "old");

    request();
    answerName ("Warm");
    EXPECT_TRUE (saver->isBusy());
    // On the overwrite dialog, button 0 is Yes. Button 1 leaves the file untouched and ends the
    // request.
    EXPECT_EQ (saver->getOverwriteDialog()->getButton (0)->getButtonText(), "Yes");
    answerOverwrite (1);
    EXPECT_EQ (file.loadFileAsString(), "old");
    EXPECT_FALSE (saver->isBusy());

    request();
    answerName ("Warm");
    answerOverwrite (0);
    // After Yes the file no longer holds "old" but a preset the saver wrote.
    EXPECT_TRUE (file.loadFileAsString().contains ("<current"));
    EXPECT_FALSE (saver->isBusy());
}

TEST_F (XciPresetSaverTest, spacesAroundATypedNameAreDroppedAndANameOfSpacesOnlyIsRefused)
{
    writePreset ("Warm.preset", "old");

    struct Case
    {
        const char* typed;
        bool asksToOverwrite;
        const char* notice;
    };

    // Trimming turns "  Warm" and "Warm   " into the existing Warm, so each asks to overwrite and
    // is answered No. "   " trims to nothing and is refused. " Cold " saves as Cold.preset.
    for (const auto& c : { Case { "  Warm", true, nullptr },
                           Case { "Warm   ", true, nullptr },
                           Case { "   ", false, qvf::XciPresetSaver::badNameMessage },
                           Case { " Cold ", false, nullptr } })
    {
        SCOPED_TRACE (juce::String ("\"") + c.typed + "\"");
        notices.clear();
        request();
        answerName (c.typed);

        // An answered question hides its dialog: a visible one was asked by this case.
        EXPECT_EQ (saver->getOverwriteDialog() != nullptr && saver->getOverwriteDialog()->isVisible(), c.asksToOverwrite);

        if (c.asksToOverwrite)
            answerOverwrite (1);

        EXPECT_EQ (notices, c.notice != nullptr ? juce::StringArray { c.notice } : juce::StringArray());
        EXPECT_FALSE (saver->isBusy());
    }

    // Only the two files exist: Warm still holds "old", and Cold becomes the live name.
    EXPECT_EQ (listTree (getUserRootFolder()), (juce::StringArray { "Cold.preset", "Warm.preset" }));
    EXPECT_EQ (getUserRootFolder().getChildFile ("Warm.preset").loadFileAsString(), "old");
    EXPECT_EQ (shownName(), "Cold");
}

TEST_F (XciPresetSaverTest, aLibraryFolderDeletedWhileOpenIsMadeAgainAndTheSaveGoesThere)
{
    // The user root is gone before the request. The save must make it again, with no notice.
    ASSERT_TRUE (getUserRootFolder().deleteRecursively());

    request();
    answerName ("Back");

    EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("\n");
    EXPECT_TRUE (getUserRootFolder().getChildFile ("Back.preset").existsAsFile());
    EXPECT_EQ (shownName(), "Back");
    EXPECT_FALSE (saver->isBusy());
}

TEST_F (XciPresetSaverTest, aFactoryNameIsSavedIntoTheUserRootWithoutAsking)
{
    const auto factory = home.getRoot().getChildFile ("factory");
    factory.createDirectory();
    factory.getChildFile ("Bright.preset").replaceWithText ("factory");
    target->addLibraryRoot (factory.getFullPathName(), "Factory", 0);
    // The factory root is read-only and already holds Bright.preset. The same name goes to the
    // user root with no overwrite question, and the factory file keeps its content.
    test::ScopedReadOnlyFolders readOnly { factory };

    request();
    answerName ("Bright");

    EXPECT_EQ (saver->getOverwriteDialog(), nullptr);
    EXPECT_TRUE (getUserRootFolder().getChildFile ("Bright.preset").existsAsFile());
    EXPECT_EQ (factory.getChildFile ("Bright.preset").loadFileAsString(), "factory");
}

TEST_F (XciPresetSaverTest, withNoWritableRootNothingIsWrittenAndTheFailureLogged)
{
    // With the whole home read-only, the target is made again under it. Errors pending from that
    // are taken first, so only the save's errors are counted.
    test::ScopedReadOnlyFolders readOnly { home.getRoot() };
    makeTarget();
    const auto before = listTree (getUserRootFolder());
    takePendingErrors();

    request();
    answerName ("Warm");

    const auto errors = takePendingErrors();
    ASSERT_EQ (errors.size(), 1u) << notices.joinIntoString ("|");
    // Exactly one error, noLocationMessage, is logged and no file appears. notices is printed only
    // to explain a failure.
    EXPECT_EQ (errors[0].message, qvf::XciPresetSaver::noLocationMessage);
    EXPECT_EQ (listTree (getUserRootFolder()), before);
    EXPECT_FALSE (saver->isBusy());
}

TEST_F (XciPresetSaverTest, aSecondRequestWhileOneIsOpenIsIgnored)
{
    request();
    auto* first = saver->getNameDialog();
    request();
    // The second request keeps the first dialog, so only one save follows.
    EXPECT_EQ (saver->getNameDialog(), first);
    answerName ("Once");
    EXPECT_TRUE (getUserRootFolder().getChildFile ("Once.preset").existsAsFile());
}

TEST_F (XciPresetSaverTest, anUnknownTagIsASeriousErrorAndOpensNothing)
{
    takePendingErrors();
    request ("no_such_target");

    const auto errors = takePendingErrors();
    ASSERT_EQ (errors.size(), 1u);
    // An unknown tag logs one serious error, whose message starts with "Serious Error", and opens
    // no dialog.
    EXPECT_TRUE (errors[0].message.startsWith ("Serious Error")) << errors[0].message;
    EXPECT_EQ (errors[0].level, LogLevel::serious);
    EXPECT_EQ (saver->getNameDialog(), nullptr);
    EXPECT_FALSE (saver->isBusy());
}

TEST_F (XciPresetSaverTest, withoutAnEditorTheRequestEndsInsteadOfBlockingLaterSaves)
{
    // Outside the editor the saver has nowhere to put its dialog. The request logs one error and
    // ends, and once the saver is back in the editor a new request opens a visible dialog.
    editor.removeChildComponent (saver.get());
    takePendingErrors();

    request();
    EXPECT_FALSE (saver->isBusy());
    EXPECT_EQ (takePendingErrors().size(), 1u);

    editor.addChildComponent (*saver);
    request();
    EXPECT_TRUE (saver->isBusy());
    EXPECT_TRUE (saver->getNameDialog()->isVisible());
}
} // namespace
} // namespace qvf
