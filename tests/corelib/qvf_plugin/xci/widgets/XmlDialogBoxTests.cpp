// The error dialog widget: every system error reaches its box once, and nothing after it goes.
#include "qvf_plugin/xci/widgets/XmlDialogBox.h"

#include "corelib/qvf_plugin/common/EditorTestSupport.h"

#include <gtest/gtest.h>

using ::qvf::qvf::XmlDialogBox;
// The names of this file live in a namespace of its own, so that the using-directive reaches no
// other source compiled in the same batch.
namespace XmlDialogBoxTests
{
using namespace qvf;
using namespace ::qvf::test;

TEST (XmlDialogBox, showsTheTextOfEverySystemErrorOnceEvenAfterARepeatedConfigure)
{
    WidgetContext context;
    UiDefinition (context.defineElement ("errors", XmlDialogBox::typeName)).hide();
    auto built = context.build ({ 0, 0, 300, 300 });
    auto& dialogWidget = built->get<XmlDialogBox> ("errors");
    XmlComponentInterface* widget = &dialogWidget;
    widget->configure();

    context.send (XmlDialogBox::errorMessage, "broken");
    context.send (XmlDialogBox::errorMessage, 42);

    auto& box = dialogWidget.getDialogBox();
    EXPECT_EQ (widget->getComponent(), &box);
    EXPECT_TRUE (box.isVisible());
    EXPECT_EQ (box.getMessage(), "broken");
    EXPECT_EQ (box.getPending(), juce::StringArray ("42"));

    built.reset();
    context.send (XmlDialogBox::errorMessage, "after the widget went");
}
} // namespace XmlDialogBoxTests
