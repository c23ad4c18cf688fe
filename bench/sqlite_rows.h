#pragma once
// The sqlite3 baselines' rides table: created and filled with one row per ride in a single
// transaction, the row's values bound by the benchmark that owns the columns.
#include <sqlite3.h>

#include <functional>
#include <string>

namespace benchbook {

// Opens `path` (":memory:" for none), runs `create`, then `insert` once for each ride
// 1..count with `bind(statement, ride)` filling its parameters.
inline sqlite3* RidesTable(const std::string& path, const char* create, const char* insert,
                           int count, const std::function<void(sqlite3_stmt*, int)>& bind) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, create, nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, insert, -1, &st, nullptr);
  for (int r = 1; r <= count; ++r) {
    bind(st, r);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  return db;
}

}  // namespace benchbook
