// A map keyed by two keys: the outer map's values are the inner maps.
#pragma once

#include <unordered_map>

template <class T1, class T2, class T3>
class MultiKeyDictionary : public std::unordered_map<T1, std::unordered_map<T2, T3>> {
public:
    using Inner = std::unordered_map<T2, T3>;

    // The inner map of key, created empty if absent (the outer map's own operator[] already does so).
    using std::unordered_map<T1, Inner>::operator[];

    bool ContainsKey(const T1& key1, const T2& key2) const {
        auto it = this->find(key1);
        return it != this->end() && it->second.find(key2) != it->second.end();
    }
};
