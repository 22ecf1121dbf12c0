namespace lorvane {}
