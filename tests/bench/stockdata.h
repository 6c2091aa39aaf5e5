#pragma once
// The stock benchmarks' data: 2,000 products, 20,000 batches over four years, 200,000 expense
// lines and 20,000 write-off lines, generated once into a fresh database file that is the
// program's open database (database::Db) for the rest of the run.

#include "platform/dao/dao.h"

#include <QDate>

namespace benchdata {

inline const QDate kStart(2021, 1, 1);

dao::Database& generated();

}  // namespace benchdata
