/*
 * Keeps the consent prompt visible only while the saved value differs from 1. Accepting assigns 1,
 * the same value ShowPrivacyPolicy polls, so one click hides the prompt and releases a waiting
 * step.
 */
#include "sequences/PrivacyPolicyPanel.h"

#include "engine/assets/FieldList.h"
#include "engine/core/GameObject.h"
#include "saves/Saves.h"
#include "ui/manager/ClickBinding.h"

using Modules::Saves::Saves;

void PrivacyPolicyPanel::Reflect(engine::FieldList<PrivacyPolicyPanel>&) {}

void PrivacyPolicyPanel::Awake()
{
    if (Saves::PrivacyPolicy().Value() == 1) GetGameObject()->SetActive(false);
}

void PrivacyPolicyPanel::OnAccept()
{
    Saves::PrivacyPolicy().Value(1);
    GetGameObject()->SetActive(false);
}

THRONG_REGISTER_COMPONENT(PrivacyPolicyPanel, "PrivacyPolicyPanel")
THRONG_REGISTER_CLICK(PrivacyPolicyPanel, OnAccept, "PrivacyPolicyPanel.OnAccept")
