/*
 * Runs the consent controller against the scripted service: an information update first, then the
 * form if one is required, then the question whether ads may be requested. No ad manager is built,
 * so the recorded calls come from the controller alone.
 */
#include "AdmobAdManagerTestSupport.h"

#include "game/ads/AdsConsentController.h"
#include "tests/support/TestExpectations.h"

namespace fc::test {
namespace {

class AdsConsentControllerTest : public AdsFacadeTest {
protected:
    AdsConsentController* MakeController() {
        return GameObject::Create("Consent")->AddComponent<AdsConsentController>();
    }
};

TEST_F(AdsConsentControllerTest, ConsentFlowTable) {
    test::ExpectErrorLog("Consent information update failed");
    test::ExpectErrorLog("Consent form error");
    struct Case {
        const char* name;
        bool required;
        std::optional<FormError> updateError;
        std::optional<FormError> formError;
        bool formShown;
        bool formLine;  // "Consent form Required"
        bool askedCanRequest;
        std::size_t errors;
    };
    // The "Consent form Required" line follows a successful update, so it is expected even when no
    // form is needed. An error at either step ends the flow before CanRequestAds.
    const Case cases[] = {
        {"not required", false, std::nullopt, std::nullopt, false, true, true, 0},
        {"required", true, std::nullopt, std::nullopt, true, true, true, 0},
        {"update fails", true, FormError{2, "offline"}, std::nullopt, false, false, false, 1},
        {"form fails", true, std::nullopt, FormError{3, "form broke"}, true, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sdk->ClearCalls();
        logs.Clear();
        sdk->SetConsentRequired(c.required);
        sdk->SetConsentUpdateError(c.updateError);
        sdk->SetConsentFormError(c.formError);
        AdsConsentController* controller = MakeController();
        // Extra rounds give the update, form and follow-up replies room to arrive one after
        // another.
        Pump(4);
        const std::vector<AdsCall> updates = sdk->Calls("UpdateConsentInfo");
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_TRUE(updates[0].request.Extra("tagForUnderAgeOfConsent").empty());
        EXPECT_EQ(sdk->Calls("ShowConsentForm").size(), c.formShown ? 1u : 0u);
        EXPECT_EQ(logs.Contains("Consent form Required"), c.formLine);
        EXPECT_EQ(sdk->Calls("CanRequestAds").size(), c.askedCanRequest ? 1u : 0u);
        EXPECT_EQ(logs.Count(LogLevel::Error), c.errors);
        EXPECT_EQ(controller->_consentForm, nullptr);
        // Destroyed per case so an earlier controller cannot add calls to the next case's record.
        Object::DestroyImmediate(controller->gameObject());
    }
}

TEST_F(AdsConsentControllerTest, AnswerAfterTheControllerIsGoneIsDropped) {
    sdk->SetCompleteInstantly(false);
    AdsConsentController* controller = MakeController();
    engine.Frame(dt);  // Start asks the service
    // Start has asked and the answer is being held, so destroying the controller now leaves a
    // reply without a receiver.
    ASSERT_EQ(sdk->pendingCount(), 1u);
    Object::DestroyImmediate(controller->gameObject());
    sdk->CompletePending();
    Pump(2);
    EXPECT_TRUE(sdk->Calls("ShowConsentForm").empty());
    EXPECT_FALSE(logs.Contains("Consent form Required"));
}

}  // namespace
}  // namespace fc::test
