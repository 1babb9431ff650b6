#pragma once
// How the queries reach the schedules engine. The engine registers itself with the database
// (TVemarDB::SetScheduleSource); until one is registered, no schedule yields anything.
//
// The Generate operations enter every occurrence due by today as stored entries (a write: the
// user interface thread only) and append the later ones up to the limit as projections. Project
// enters nothing and may run on a worker: it appends every occurrence not yet entered up to the
// limit, those due by today included, as projections.
#include <vector>

#include "model/ADate.h"

namespace vemar {

class TEvent;
class TTransaction;
class TVemarDB;

class IScheduleSource {
public:
    virtual ~IScheduleSource() = default;
    virtual void GenerateTransactions(TVemarDB& db, ADate limit, std::vector<TTransaction>& projected) = 0;
    virtual void GenerateEvents(TVemarDB& db, ADate limit, std::vector<TEvent>& projected) = 0;
    virtual void ProjectTransactions(const TVemarDB& db, ADate limit,
                                     std::vector<TTransaction>& projected) const = 0;
};

} // namespace vemar
