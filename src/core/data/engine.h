#pragma once

#include <QString>

namespace kq {

// Where the records live: SQLite files in the data folder (the default, one station), or a
// PostgreSQL server that several stations share.
enum class EngineKind { SQLite, PostgreSQL };

// A server as a URL names it: postgresql://user[:password]@host[:port]/dbname. A Unix socket
// folder stands as the host percent-encoded (%2Frun%2Fpostgresql) or as ?host=/run/postgresql.
struct ServerAddress {
    QString user;
    QString password; // from the URL or the data folder's password file; never shown
    QString host;     // empty: the client library's default (the local socket)
    int port = 5432;
    QString database;

    // user@host:port/dbname, the way every message names the server: never with the password.
    QString display() const;
    // The URL without the password, as the data folder's settings file keeps it.
    QString url() const;
};

// Reads url; throws KqError saying what is wrong, naming the URL without its password.
ServerAddress ParseServerUrl(const QString& url);

struct Engine {
    EngineKind kind = EngineKind::SQLite;
    ServerAddress server; // for PostgreSQL
};

// The engine of a data folder, first to last: option (--database URL), environment
// (KAOQIN_DATABASE), the folder's settings file (Database.ini, written by init --database),
// else SQLite. A password missing from the URL is taken from the folder's password file when the
// folder names that same server, else the client library finds it (~/.pgpass, PGPASSWORD).
// Throws KqError for a URL that cannot be read.
Engine ChooseEngine(const QString& option, const QString& environment, const QString& folder);
// ChooseEngine with KAOQIN_DATABASE, made the engine of this run.
const Engine& ComputeEngine(const QString& option, const QString& folder);

// The engine of this run: SQLite until ComputeEngine or SetEngine says otherwise.
const Engine& CurrentEngine();
void SetEngine(const Engine& engine);
bool OnServer();
// "SQLite" or "PostgreSQL user@host:port/dbname", as the About box and settings show name it.
QString EngineText();

// The data folder's files that name its server: the URL without password, and the password
// readable by the owner only. Both belong to the installation: never archived or restored.
inline const QString kServerSettingsFile = QStringLiteral("Database.ini");
inline const QString kServerPasswordFile = QStringLiteral("Database.pass");
// Makes folder use server from now on (the password, when the URL has one, in its own file).
// Throws KqError when a file cannot be written.
void StoreServerChoice(const QString& folder, const ServerAddress& server);

} // namespace kq
