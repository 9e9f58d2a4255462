#include <gtest/gtest.h>
#include <QDir>

#include "catalogs/DocumentStore.h"
#include "common/Clock.h"
#include "db/DbConnection.h"
#include "setup/WorkspaceSetup.h"
#include "support/TempWorkspace.h"

namespace {

// The demo firm's documents, prices and cost index are dated in the year the
// program's clock gives, so that its invoice finds its cost index.
TEST(WorkspaceSetup, DemoFirmIsDatedByTheProgramsClock) {
    Clock::setFixed(QDateTime(QDate(2010, 6, 1), QTime(8, 0)));
    TempWorkspace ws;
    const Workspace workspace(ws.path(QStringLiteral("demo")));
    const WorkspaceSetup::Report report = WorkspaceSetup::init(workspace, true);
    Clock::reset();
    ASSERT_TRUE(report.error.isEmpty()) << report.error.toStdString();

    const QList<DocumentStore::StoredDocument> stored =
        DocumentStore::list(workspace.defaultDatabase());
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0).datum, QDate(2010, 2, 3));
    EXPECT_EQ(stored.at(1).datum, QDate(2010, 1, 28));
    EXPECT_EQ(stored.at(1).fortlaufendeNummer, QStringLiteral("1"));
    // The invoice's cost index of 2010 is in its amount.
    EXPECT_DOUBLE_EQ(stored.at(1).bruttobetrag, 1631.59);

    DbConnection c(workspace.defaultDatabase());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT min(Datum_Von) FROM IndexWW")).toString(),
              QStringLiteral("2009-01-01"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT max(Datum) FROM PreiseWW")).toString(),
              QStringLiteral("2010-01-01"));
}

}  // namespace
