#pragma once

#include "platform/dao/dao.h"

namespace database {

// Adds the indexes that keep balances and document lists fast over years of documents. Every
// open runs it; an index the file already has is left alone.
void EnsureIndexes(dao::Database& db);

}  // namespace database
