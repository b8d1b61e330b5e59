// The shape every keyed table accessor shares: rows in file order under their key, reached through
// the current game's Instance().
#pragma once

#include <string>
#include <utility>

#include "game/config/DataTableError.h"
#include "game/config/OrderedDic.h"
#include "game/framework/Game.h"

// `Self` is the accessor (`DTSkin`), which keeps the design's names as thin declarations over this:
// its map as a reference to `rows` and its look-up as a call of `Get`.
template <class Self, class Key, class Row>
class DTKeyedTable {
public:
    using Dic = OrderedDic<Key, Row>;

    // Set when a build has indexed every row; null before the first build of the current game.
    static Self* Instance() { return Game::Slot<Self>(); }

    DTKeyedTable(const DTKeyedTable&) = delete;
    DTKeyedTable& operator=(const DTKeyedTable&) = delete;

    // The row under the key; a key the table lacks throws DataTableError.
    const Row& Get(const Key& key) const {
        if (const Row* row = rows.Find(key)) return *row;
        throw DataTableError(tableName_ + ": no row with " + describeKey_(key));
    }

protected:
    // `keyOf` reads a row's key; `describeKey` names a key in errors ("ID 3", "Id \"102\"").
    // A repeated key throws DataTableError and leaves Instance as it was.
    template <class Rows, class KeyOf>
    DTKeyedTable(const Rows& tableRows, KeyOf keyOf, std::string tableName, std::string (*describeKey)(const Key&))
        : tableName_(std::move(tableName)), describeKey_(describeKey) {
        rows.reserve(size_t(tableRows.size()));
        for (const Row& row : tableRows)
            if (!rows.Add(keyOf(row), row)) throw DataTableError(tableName_ + ": duplicate " + describeKey_(keyOf(row)));
        if (Game* game = Game::CurrentIfAny()) game->SetManager(static_cast<Self*>(this));
    }
    ~DTKeyedTable() {
        // A table may outlive the runtime it was built in (a test's, a tool's).
        if (Game* game = Game::Find()) game->ClearManager(static_cast<Self*>(this));
    }

    Dic rows;

private:
    std::string tableName_;
    std::string (*describeKey_)(const Key&);
};
