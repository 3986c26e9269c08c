// File rights only bind an ordinary user: a test that needs them and runs as
// the superuser (as CI does) acts as "nobody" for a while.
#pragma once

#include <string>

namespace karvo::test {

class ActAsOrdinaryUser {
public:
    // `folder` is made reachable for the ordinary user (its parents are
    // world-searchable temp folders already).
    explicit ActAsOrdinaryUser(const std::string& folder);
    ~ActAsOrdinaryUser(); // back to the former user

private:
    bool switched_ = false;
};

} // namespace karvo::test
