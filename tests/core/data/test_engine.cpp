#include "core/data/engine.h"
#include "core/data/kqerror.h"
#include "core/maintenance/localfiles.h"
#include "support/testhelpers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kq;

TEST(ServerUrl, ReadsEveryPartAndNamesTheServerWithoutThePassword) {
    struct Case {
        const char* url;
        const char* display;
        const char* stored; // url() as the settings file keeps it
        const char* password;
    } cases[] = {
        {"postgresql://kq@db.example:5433/kaoqin", "kq@db.example:5433/kaoqin",
         "postgresql://kq@db.example:5433/kaoqin", ""},
        {"postgres://kq:s%40cret@10.0.0.5/att", "kq@10.0.0.5:5432/att", "postgresql://kq@10.0.0.5:5432/att",
         "s@cret"},
        {"postgresql://kq@%2Frun%2Fpostgresql/kaoqin", "kq@/run/postgresql:5432/kaoqin",
         "postgresql://kq@:5432/kaoqin?host=/run/postgresql", ""},
        {"postgresql://kq:pw@:6000/kaoqin?host=/tmp/pg", "kq@/tmp/pg:6000/kaoqin",
         "postgresql://kq@:6000/kaoqin?host=/tmp/pg", "pw"},
        {"postgresql://考勤@localhost/考勤", "考勤@localhost:5432/考勤",
         "postgresql://%E8%80%83%E5%8B%A4@localhost:5432/%E8%80%83%E5%8B%A4", ""},
    };
    for (const Case& c : cases) {
        const ServerAddress a = ParseServerUrl(QString::fromUtf8(c.url));
        EXPECT_EQ(a.display(), QString::fromUtf8(c.display)) << c.url;
        EXPECT_EQ(a.url(), QString::fromUtf8(c.stored)) << c.url;
        EXPECT_EQ(a.password, QString::fromUtf8(c.password)) << c.url;
        const ServerAddress again = ParseServerUrl(a.url());
        EXPECT_EQ(again.display(), a.display()) << c.url;
    }
}

TEST(ServerUrl, WrongUrlsAreRefusedWithoutShowingThePassword) {
    for (const char* url : {"mysql://kq:topsecret@host/db", "postgresql://kq:topsecret@host:99999/db",
                            "postgresql://host/db", "postgresql://kq:topsecret@host/",
                            "postgresql://kq:topsecret@host/db?sslmode=require", "/tmp/folder"}) {
        try {
            ParseServerUrl(QString::fromUtf8(url));
            ADD_FAILURE() << url << " accepted";
        } catch (const KqError& e) {
            EXPECT_TRUE(e.message().startsWith("数据库地址")) << qPrintable(e.message());
            EXPECT_FALSE(e.message().contains("topsecret")) << qPrintable(e.message());
        }
    }
}

TEST(EngineChoice, OptionThenEnvironmentThenTheFoldersSettingsElseSQLite) {
    QTemporaryDir folder;
    EXPECT_EQ(ChooseEngine({}, {}, folder.path()).kind, EngineKind::SQLite);

    StoreServerChoice(folder.path(), ParseServerUrl("postgresql://kq:pw1@stored/kaoqin"));
    const QString settings = folder.filePath(kServerSettingsFile);
    const QString password = folder.filePath(kServerPasswordFile);
    EXPECT_FALSE(test::ReadBytes(settings).contains("pw1"));
    EXPECT_EQ(test::ReadBytes(password), "pw1\n");
    EXPECT_EQ(QFile::permissions(password) & (QFile::ReadGroup | QFile::ReadOther), 0);
    // Neither file is part of the data: backups leave them out.
    EXPECT_TRUE(IsLocalFile(kServerSettingsFile));
    EXPECT_TRUE(IsLocalFile(kServerPasswordFile));

    Engine e = ChooseEngine({}, {}, folder.path());
    EXPECT_EQ(e.kind, EngineKind::PostgreSQL);
    EXPECT_EQ(e.server.display(), "kq@stored:5432/kaoqin");
    EXPECT_EQ(e.server.password, "pw1"); // the folder's password goes with the folder's server
    e = ChooseEngine({}, "postgresql://kq@env/kaoqin", folder.path());
    EXPECT_EQ(e.server.display(), "kq@env:5432/kaoqin");
    EXPECT_TRUE(e.server.password.isEmpty()); // another server: ~/.pgpass or PGPASSWORD
    e = ChooseEngine("postgresql://kq@option/kaoqin", "postgresql://kq@env/kaoqin", folder.path());
    EXPECT_EQ(e.server.display(), "kq@option:5432/kaoqin");

    // A server without a password in its URL drops the old password file.
    StoreServerChoice(folder.path(), ParseServerUrl("postgresql://kq@stored/kaoqin"));
    EXPECT_FALSE(QFile::exists(password));
}
