// The About dialog.
#pragma once

#include "platform/Forms.h"

class TForm2 : public platform::TForm {
public:
    explicit TForm2(platform::TComponent* AOwner);
};

extern TForm2* Form2;
