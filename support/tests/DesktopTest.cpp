#include "ScriptedDesktop.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

TEST(Desktop, BoxWithoutTitleCarriesTheProgramName)
{
    QCoreApplication::setApplicationName(QStringLiteral("Cuebench"));
    ScriptedDesktop desktop;
    desktop.boxAnswers = {BoxAnswer::Yes};
    EXPECT_EQ(desktop.messageBox(nullptr, QStringLiteral("Sure?"), QString(), BoxIcon::Question, BoxButtons::YesNo),
              BoxAnswer::Yes);
    EXPECT_EQ(desktop.messageBox(nullptr, QStringLiteral("Again?"), QStringLiteral("T"), BoxIcon::Question,
                                 BoxButtons::YesNo),
              BoxAnswer::No);
    ASSERT_EQ(desktop.boxes.size(), 2u);
    EXPECT_EQ(desktop.boxes[0].title, QStringLiteral("Cuebench"));
    EXPECT_EQ(desktop.boxes[1].title, QStringLiteral("T"));
}
