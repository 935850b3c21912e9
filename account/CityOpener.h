#pragma once
// A tablet page that opens the city page and shows the city saved or chosen there. The city
// page knows its opener only by this.
#include <string>

class CityOpener {
public:
    virtual void showChosenCity(const std::string& city) = 0;

protected:
    ~CityOpener() = default;
};
