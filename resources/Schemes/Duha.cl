I=20
E=rainbow,speed=100
