/*
 * Checks StartArguments::parse on whole command lines: the home folder comes from --home followed
 * by a value or from --home=value, and a plain file name is accepted without complaint. Each
 * unknown option, and a --home with no value, adds one problem text and leaves home empty; --help
 * sets the help flag.
 */
#include <gtest/gtest.h>

#include "app/StartArguments.h"
#include "support/QtPrinters.h"

namespace {

// The program starts whatever its command line holds; what it does not
// know is reported and left out.
TEST(StartArguments, UnknownOptionsAreReportedAndTheRestIsTaken) {
    // Each case gives the arguments, the home expected from them (empty when none is set) and how
    // many problems they cause.
    const struct {
        QStringList arguments;
        QString home;
        int problems;
    } cases[] = {
        {{"kestrovan"}, "", 0},
        {{"kestrovan", "--home", "/srv/firma"}, "/srv/firma", 0},
        {{"kestrovan", "--home=/srv/firma", "rechnung.txt"}, "/srv/firma", 0},
        {{"kestrovan", "--drucken", "--home", "/srv/firma"}, "/srv/firma", 1},
        {{"kestrovan", "-x", "--nix"}, "", 2},
        {{"kestrovan", "--home"}, "", 1},
    };
    for (const auto& c : cases) {
        const StartArguments parsed = StartArguments::parse(c.arguments);
        EXPECT_EQ(parsed.home, c.home) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(parsed.problems.size(), c.problems) << c.arguments.join(' ').toStdString();
    }
    EXPECT_EQ(StartArguments::parse({"kestrovan", "--drucken"}).problems,
              QStringList{QStringLiteral("Unbekannte Option \"drucken\" wird übergangen.")});
    EXPECT_TRUE(StartArguments::parse({"kestrovan", "--help"}).help);
}

}  // namespace
