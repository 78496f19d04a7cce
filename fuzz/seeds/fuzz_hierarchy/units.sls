/home/anna/Units/Main.pas

/srv/Ünits/Forms.pas
