TCafé = class(TBase) end;
