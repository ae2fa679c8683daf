/*
 * Fills an AdRequest step by step: the setters return the builder for chaining, and build() hands
 * out a copy, so the builder can be used further.
 */
#include "platform/sdk/MobileAds.h"

namespace cs {

AdRequestBuilder& AdRequestBuilder::addTestDevice(std::string id) {
    request_.testDevices.push_back(std::move(id));
    return *this;
}

AdRequestBuilder& AdRequestBuilder::addKeyword(std::string keyword) {
    request_.keywords.push_back(std::move(keyword));
    return *this;
}

AdRequestBuilder& AdRequestBuilder::setGender(AdGender gender) {
    request_.gender = gender;
    return *this;
}

AdRequestBuilder& AdRequestBuilder::setBirthday(int year, int month, int day) {
    request_.birthday = std::tuple{year, month, day};
    return *this;
}

AdRequestBuilder& AdRequestBuilder::tagForChildDirectedTreatment(bool tagged) {
    // False is an answer too; only without this call does the field stay unset.
    request_.childDirected = tagged;
    return *this;
}

AdRequestBuilder& AdRequestBuilder::addExtra(std::string key, std::string value) {
    // A repeated key adds another pair.
    request_.extras.emplace_back(std::move(key), std::move(value));
    return *this;
}

}  // namespace cs
