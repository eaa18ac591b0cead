/*
 * Plays one sound and ends the action straight after starting it, either at once or from a delayed
 * engine callback.
 */
#include "action/AudioEffectAction.h"

#include "core/AudioEngine.h"
#include "core/Services.h"
#include "engine/Action.h"
#include "engine/Node.h"

void CAudioEffectAction::PlayAndEnd() {
  // Without an audio engine the action still ends, so a chain waiting on it moves on.
  if (IAudioEngine* pAudio = services::Audio()) pAudio->PlayEffect(m_strName, false);
  OnExecuteEnd(nullptr);
}

void CAudioEffectAction::OnExecute(void* pData) {
  if ((m_fDelay > -0.001f && m_fDelay < 0.001f) || m_pNode == nullptr) {
    PlayAndEnd();
    return;
  }
  std::weak_ptr<void> alive = LifeToken();
  m_pNode->runAction(
      ge::Sequence::create(ge::DelayTime::create(m_fDelay), ge::CallFunc::create([this, alive] {
                             if (!alive.expired()) PlayAndEnd();
                           })));
}
