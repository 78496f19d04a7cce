Units/Main.pas

Ünits/Forms.pas
