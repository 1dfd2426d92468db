// Text fields: their HTML, their colour, and their size after autoSize.
#include <gtest/gtest.h>

#include "platform/headless/HeadlessApp.h"
#include "platform/text/TextField.h"

using namespace platform;

// The bold run holds "Score:", and the italic part joins the plain text rather than making a third
// run. The entity &amp; reads as "&" in the runs and in text(), while htmlText() gives back the
// markup exactly as set. After setText, the "<" is escaped as &lt;.
TEST(TextField, HtmlTextMakesBoldRunsAndKeepsItsSource) {
    HeadlessApp app;
    TextField field;
    field.setHtmlText("<b>Score:</b> 0 &amp; <i>more</i>");
    ASSERT_EQ(field.runs().size(), 2u);
    EXPECT_EQ(field.runs()[0].text, "Score:");
    EXPECT_TRUE(field.runs()[0].bold);
    EXPECT_EQ(field.runs()[1].text, " 0 & more");
    EXPECT_FALSE(field.runs()[1].bold);
    EXPECT_EQ(field.text(), "Score: 0 & more");
    EXPECT_EQ(field.htmlText(), "<b>Score:</b> 0 &amp; <i>more</i>");
    field.setText("1 < 2");
    EXPECT_EQ(field.htmlText(), "1 &lt; 2");
}

TEST(TextField, AutoSizeFitsTheTextAsSoonAsItIsSet) {
    HeadlessApp app;
    TextField field;
    auto format = std::make_shared<TextFormat>();
    format->setBold(true);
    format->setSize(25);
    field.setAutoSize(TextFieldAutoSize::LEFT);
    field.setDefaultTextFormat(format);
    field.setHtmlText("0");
    // The headless measure: 0.65 x size per bold character, 1.25 x size high,
    // plus the gutter on each side.
    EXPECT_DOUBLE_EQ(field.width(), 0.65 * 25 + 4);
    EXPECT_DOUBLE_EQ(field.height(), 1.25 * 25 + 4);
    EXPECT_TRUE(field.runs()[0].bold);
    field.setHtmlText(" Score: 120 Level 1/6 ");
    // The string has 22 characters counting its leading and trailing spaces, and each is measured
    // at the bold width: 22 × 0.65 × 25 + 4 = 361.5.
    EXPECT_DOUBLE_EQ(field.width(), 22 * 0.65 * 25 + 4);
}

TEST(TextField, TextColorRecoloursTheCurrentText) {
    HeadlessApp app;
    TextField field;
    field.setHtmlText("<b>Score:</b> 5");
    field.setTextColor(0x00FF00);
    EXPECT_EQ(field.textColor(), 0x00FF00);
    // Setting the colour also writes it into the default text format, so text set later keeps it.
    EXPECT_EQ(field.defaultTextFormat()->color(), 0x00FF00);
}

TEST(TextField, WithoutAutoSizeTheBoxKeepsItsSize) {
    HeadlessApp app;
    TextField field;
    field.setText("a long line of text that does not fit");
    // A field that nothing sizes keeps its 100 by 100 box, however long its text is.
    EXPECT_EQ(field.width(), 100);
    EXPECT_EQ(field.height(), 100);
}
